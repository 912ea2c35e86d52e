#pragma once

#include "GlyphRenderer.h"

#include <string>
#include <vector>

/// The font's single page: glyphs packed in rows on the smallest square-ish
/// power-of-two image that holds them all.
class GlyphPage {
public:
    /// Place every glyph (sets their page positions), leaving `spacing` empty
    /// pixels around each so that nearest-neighbour sampling never catches a
    /// neighbour. False when they do not fit on a 2048 × 2048 page.
    [[nodiscard]] bool pack(std::vector<Glyph>& glyphs, int spacing);

    /// Write the page as a PNG: each letter white over its edge in `edgeColour`
    /// (red, green, blue), with the coverage of both as alpha.
    [[nodiscard]] bool writePng(const std::vector<Glyph>& glyphs, const unsigned char (&edgeColour)[3],
                                const std::string& path) const;

    int width() const { return _width; }
    int height() const { return _height; }

private:
    bool packInto(std::vector<Glyph>& glyphs, int spacing, int width, int height) const;

    int _width = 0;
    int _height = 0;
};
