#pragma once
/// How a sprite frame looks on the game's screen, for finding it in a window
/// grab: the frame's texels as drawn at the design scale, and the mean colour
/// of its opaque ones.
///
/// The frame comes from the generated plain frame images (the art the sheet
/// is packed from), decoded with the engine's own image decoder. Comparing
/// means over the frame's opaque texels only leaves out whatever shows
/// through its transparent parts (the cell, a seal, the scrolling
/// background), so a piece reads the same on every cell.
///
/// Usage:
/// \code
/// testing_support::FrameLook ok;
/// ASSERT_TRUE(ok.initWithFile(frameFolder + "/btn_ok_up.png"));
/// shot = window.waitForImage([&](const WindowImage& image) { return ok.isShownAt(image, 256, 155); }, 10);
/// const bool newMark = mark.isShownAt(shot, 279, 300, 0.75f);   // a frame drawn at three quarters
/// \endcode

#include "support/WindowImage.h"

#include <string>
#include <vector>

namespace testing_support {

/// A colour with real channels, for means and blends.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};

/// Euclidean distance of two colours in RGB space.
double colourDistance(const Colour& a, const Colour& b);

class FrameLook {
public:
    /// A mean distance below this is the frame itself (a few units of
    /// blending and rounding); the other frames of the game lie far beyond.
    static constexpr double SHOWN_TOLERANCE = 24.0;

    /// Decode the PNG at `path` and multiply its colours by `tint` as the
    /// sprite's colour does; false when it cannot be read. With an `inset`,
    /// only opaque texels whose neighbours within that many texels are opaque
    /// too count: the edge of a sprite drawn between pixels blends with what
    /// lies behind it, its inside does not.
    [[nodiscard]] bool initWithFile(const std::string& path, const Rgba& tint = Rgba{255, 255, 255, 255},
                                    int inset = 0);

    int width() const { return _width; }
    int height() const { return _height; }

    /// The texel (u, v) from the top left, tinted; alpha 0 … 1.
    Colour texel(int u, int v) const;
    double alpha(int u, int v) const;

    /// The mean tinted colour of the counted texels (black when none counts,
    /// as in a see-through overlay).
    const Colour& mean() const { return _mean; }

    /// The mean colour of `image` over the window pixels of the opaque texels,
    /// with the frame unrotated, centred on design point (x, y) and scaled by `scale`.
    Colour meanAt(const WindowImage& image, float x, float y, float scale = 1.0f) const;

    /// How far the colours at (x, y) are from the frame's own.
    double distanceAt(const WindowImage& image, float x, float y, float scale = 1.0f) const;

    /// The mean distance, texel by texel over the opaque ones, between the
    /// frame and the screen with the frame centred on (x, y) at scale 1: it
    /// tells apart frames of one colour and different shapes.
    double texelDistanceAt(const WindowImage& image, float x, float y) const;

    /// Whether the frame shows, unrotated, centred on (x, y) at `scale`.
    bool isShownAt(const WindowImage& image, float x, float y, float scale = 1.0f,
                   double tolerance = SHOWN_TOLERANCE) const;

    /// The design point of texel (u, v)'s centre with the frame centred on (x, y) at `scale`.
    static float texelX(float x, int width, int u, float scale = 1.0f) { return x + (u + 0.5f - width * 0.5f) * scale; }
    static float texelY(float y, int height, int v, float scale = 1.0f) { return y + (height * 0.5f - v - 0.5f) * scale; }

private:
    /// Texels at least this opaque count as the frame's own.
    static constexpr double OPAQUE = 0.9;

    bool isOpaque(int u, int v) const;
    /// Whether texel (u, v) is one the means and distances count.
    bool counts(int u, int v) const { return _counted[static_cast<size_t>(v) * _width + u]; }
    void countTexels(int inset);

    int _width = 0;
    int _height = 0;
    std::vector<Colour> _colours; ///< row by row from the top left, tinted
    std::vector<double> _alphas;
    std::vector<bool> _counted;
    Colour _mean;
};

} // namespace testing_support
