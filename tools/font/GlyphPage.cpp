/*
 * Arranges glyph bitmaps on one page and paints that page into a PNG. Packing tries page sizes
 * from small to large until the rows fit, storing each glyph's place in the glyph and the chosen
 * size in the page. Writing relies on both, so it has to follow a successful `pack` with the same
 * glyphs.
 */
#include "GlyphPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <png.h>

bool GlyphPage::packInto(std::vector<Glyph>& glyphs, int spacing, int width, int height) const
{
    int x = spacing, y = spacing, rowHeight = 0;
    for (Glyph& glyph : glyphs) {
        // With spacing 1 on a page 64 wide, two glyphs 30 wide land at x 1 and 32; a third would
        // need 63 + 30 + 1 = 94 and starts a new row. A row is as tall as its tallest glyph.
        if (x + glyph.width + spacing > width) {
            x = spacing;
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        // The width is tested again because a glyph may be too wide even for an empty row.
        if (x + glyph.width + spacing > width || y + glyph.height + spacing > height)
            return false;
        glyph.pageX = x;
        glyph.pageY = y;
        x += glyph.width + spacing;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    return true;
}

bool GlyphPage::pack(std::vector<Glyph>& glyphs, int spacing)
{
    for (int width = 64; width <= 2048; width *= 2) {
        // The sizes run 64 × 32, 64 × 64, 128 × 64 and so on. Positions left by a failed try are
        // overwritten by the next.
        for (int height : {width / 2, width}) {
            if (packInto(glyphs, spacing, width, height)) {
                _width = width;
                _height = height;
                return true;
            }
        }
    }
    std::fprintf(stderr, "%zu glyphs do not fit on one page\n", glyphs.size());
    return false;
}

namespace {

// The letter (white, coverage `letter`) laid over its edge, as straight RGBA.
void composite(unsigned char letter, unsigned char edge, const unsigned char (&edgeColour)[3], unsigned char* pixel)
{
    const double f = letter / 255.0, e = edge / 255.0;
    // The edge shows only where the letter leaves room. With letter and edge both 51, each is 0.2,
    // so alpha is 0.2 + 0.2 * 0.8 = 0.36, stored as 92. Over a black edge the colour is 51 / 0.36,
    // about 142; the division is needed because straight alpha keeps colour unweighted.
    const double alpha = f + e * (1 - f);
    for (int channel = 0; channel < 3; ++channel) {
        const double colour = alpha > 0 ? (255 * f + edgeColour[channel] * e * (1 - f)) / alpha : 255;
        pixel[channel] = static_cast<unsigned char>(std::lround(colour));
    }
    pixel[3] = static_cast<unsigned char>(std::lround(alpha * 255));
}

} // namespace

bool GlyphPage::writePng(const std::vector<Glyph>& glyphs, const unsigned char (&edgeColour)[3],
                         const std::string& path) const
{
    std::vector<unsigned char> pixels(static_cast<size_t>(_width) * _height * 4, 0);
    // Empty pixels are white with alpha 0, the same as `composite` gives where nothing is covered.
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (const Glyph& glyph : glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const size_t source = static_cast<size_t>(row) * glyph.width + column;
                const size_t target = (static_cast<size_t>(glyph.pageY + row) * _width + glyph.pageX + column) * 4;
                // A glyph without an outline has no edge data and is drawn as the bare letter.
                composite(glyph.coverage[source], glyph.edge.empty() ? 0 : glyph.edge[source], edgeColour,
                          &pixels[target]);
            }
        }
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_stdio(&image, file.get(), 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}
