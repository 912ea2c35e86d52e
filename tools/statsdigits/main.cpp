// Makes the glyph strip of the statistics labels: every character of the
// strip rendered with FreeType into its own cell, white with the coverage as
// alpha, written as a PNG file (to look at) and as a C++ source that embeds
// the same bytes in the engine.
//   zv_statsdigits FONT PIXEL_SIZE OUT.png OUT.cpp

#include "GlyphRenderer.h"

#include "engine/nodes/StatsDigitImage.h"
#include "tools/embedpng/EmbeddedPng.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace Strip = engine::StatsDigitImage;

constexpr int CHANNELS = 4;

// Copy one glyph into its cell, centred across and on a baseline that centres
// the font's line in the cell; whatever falls outside the cell is dropped.
void drawGlyph(const Glyph& glyph, int cell, int baselineInCell, const GlyphRenderer& font,
               std::vector<unsigned char>& pixels)
{
    const int penX = (Strip::CELL_WIDTH - glyph.xAdvance) / 2;
    const int top = baselineInCell - font.baseline() + glyph.yOffset;
    for (int row = 0; row < glyph.height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= Strip::CELL_HEIGHT)
            continue;
        for (int column = 0; column < glyph.width; ++column) {
            const int x = penX + glyph.xOffset + column;
            if (x < 0 || x >= Strip::CELL_WIDTH)
                continue;
            const std::size_t target =
                (static_cast<std::size_t>(y) * Strip::PIXELS_WIDE + cell * Strip::CELL_WIDTH + x) * CHANNELS;
            pixels[target + 3] = glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
        }
    }
}

bool renderStrip(const GlyphRenderer& font, std::vector<unsigned char>& pixels)
{
    pixels.assign(static_cast<std::size_t>(Strip::PIXELS_WIDE) * Strip::PIXELS_HIGH * CHANNELS, 0);
    // White under every pixel, so that linear filtering at glyph edges blends
    // towards white rather than towards black.
    for (std::size_t i = 0; i < pixels.size(); i += CHANNELS)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    const int baselineInCell = (Strip::CELL_HEIGHT - font.lineHeight()) / 2 + font.baseline();
    for (int cell = 0; cell < Strip::CELL_COUNT; ++cell) {
        Glyph glyph;
        const char32_t code = static_cast<char32_t>(Strip::FIRST_CHARACTER + cell);
        if (!font.render(code, glyph)) {
            std::fprintf(stderr, "cannot render the character %c\n", static_cast<char>(code));
            return false;
        }
        drawGlyph(glyph, cell, baselineInCell, font, pixels);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FONT PIXEL_SIZE OUT.png OUT.cpp\n", argv[0]);
        return 2;
    }
    GlyphRenderer font;
    std::vector<unsigned char> pixels;
    const EmbeddedPng strip{"zv_statsdigits", "engine/nodes/StatsDigitImage.h", "engine::StatsDigitImage"};
    if (!font.open(argv[1], std::atoi(argv[2])) || !renderStrip(font, pixels)
        || !writeEmbeddedPng(strip, pixels, Strip::PIXELS_WIDE, Strip::PIXELS_HIGH, argv[3], argv[4]))
        return 1;
    std::printf("statistics glyph strip: %d cells\n", Strip::CELL_COUNT);
    return 0;
}
