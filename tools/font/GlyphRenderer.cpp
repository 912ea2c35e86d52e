/*
 * Loads a font through FreeType and turns single characters into grey bitmaps with their metrics
 * in whole pixels. `open` has to succeed first, as the other methods use its face, and `render`
 * measures vertical offsets from the ascender it computes.
 */
#include "GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

GlyphRenderer::~GlyphRenderer()
{
    // The face goes before its library, because closing the library destroys its faces too and
    // would leave this handle dangling.
    if (_face)
        FT_Done_Face(_face);
    if (_library)
        FT_Done_FreeType(_library);
}

bool GlyphRenderer::open(const std::string& fontPath, int pixelSize)
{
    if (FT_Init_FreeType(&_library) != 0 || FT_New_Face(_library, fontPath.c_str(), 0, &_face) != 0
        || FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        std::fprintf(stderr, "cannot open the font %s at %d pixels\n", fontPath.c_str(), pixelSize);
        return false;
    }
    // Whole pixels from the design metrics, so that every line of a label sits on the grid.
    double scale = static_cast<double>(pixelSize) / _face->units_per_EM;
    // Rounding up leaves room for the whole letter: at 16 pixels and 1000 units per em, an
    // ascender of 880 gives 14.08, so 15. The font's descender is negative below the baseline,
    // hence the sign change.
    _ascender = static_cast<int>(std::ceil(_face->ascender * scale));
    _descender = static_cast<int>(std::ceil(-_face->descender * scale));
    return true;
}

bool GlyphRenderer::hasGlyph(char32_t code) const
{
    // Index 0 is the font's missing-glyph slot.
    return FT_Get_Char_Index(_face, code) != 0;
}

bool GlyphRenderer::render(char32_t code, Glyph& glyph) const
{
    if (FT_Load_Char(_face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return false;
    // Hinting can snap a thin stroke (the underscore) to nothing; such a glyph
    // is drawn unhinted instead of vanishing.
    if (_face->glyph->bitmap.rows == 0 && _face->glyph->outline.n_points > 0
        && FT_Load_Char(_face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_GlyphSlot slot = _face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph without rows, such as a space, passes and keeps its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
        return false;
    glyph.code = code;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.xOffset = slot->bitmap_left;
    // FreeType measures up from the baseline, the glyph down from the line's top: ascender 15 and
    // top 12 give 3.
    glyph.yOffset = _ascender - slot->bitmap_top;
    // Advances come in 1/64 pixel; adding 32 rounds to nearest, so 544 (8.5 pixels) becomes 9.
    glyph.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int row = 0; row < glyph.height; ++row) {
        // Rows in the source lie `pitch` bytes apart, which can exceed the width, so they are
        // copied one by one.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return true;
}

int GlyphRenderer::kerning(char32_t first, char32_t second) const
{
    if (!FT_HAS_KERNING(_face))
        return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(_face, FT_Get_Char_Index(_face, first), FT_Get_Char_Index(_face, second), FT_KERNING_DEFAULT,
                       &delta)
        != 0)
        return 0;
    return static_cast<int>(delta.x >> 6);
}
