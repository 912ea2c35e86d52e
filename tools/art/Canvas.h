// One frame being drawn: a Cairo image surface with the house drawing style
// (shaded candy fills, dark plum outlines, glossy highlights) as helpers.
#pragma once

#include "Palette.h"

#include <cairo.h>
#include <string>

namespace art {

class Canvas {
public:
    /// A transparent canvas of `width` × `height` pixels.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    /// The Cairo context, for paths the helpers below then fill.
    cairo_t* cr() const { return _cr; }

    /// Fill the current path with `base`, lit from the top, and keep the path.
    void fillShaded(const Rgb& base, double alpha = 1.0);
    /// Stroke the current path in the outline colour, round joins; consumes the path.
    void outline(double lineWidth, const Rgb& colour = palette::outline, double alpha = 1.0);
    /// The house style in one call: shaded fill, then the outline.
    void shape(const Rgb& base, double lineWidth);
    /// A soft white highlight ellipse (the candy shine).
    void gloss(double cx, double cy, double rx, double ry, double alpha = 0.75);
    /// A radial glow that fades out to transparent at `radius`.
    void glow(double cx, double cy, double radius, const Rgb& colour, double alpha);
    /// Text centred on (cx, cy), filled and outlined; `bold` picks the weight.
    void text(const std::string& utf8, double cx, double cy, double size, const Rgb& fill,
              double outlineWidth, bool bold = true, const char* family = "IPAGothic");

    /// How far `utf8` advances the pen at `size`, in pixels.
    double textAdvance(const std::string& utf8, double size, bool bold = true, const char* family = "IPAGothic");

    /// Write the canvas as PNG; false (and a message on stderr) on failure.
    [[nodiscard]] bool writePng(const std::string& path) const;

private:
    int _width;
    int _height;
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

} // namespace art

// Usage:
//   art::Canvas c(32, 32);
//   art::shapes::heart(c.cr(), 16, 17, 13);
//   c.shape(art::palette::red, 2.0);
//   c.gloss(11, 10, 4, 2.5);
