// Any bytes as a font file through the font layer's FreeType faces: opened
// plain, outlined and as a distance field, measured, kerned, and a few
// characters rendered into a page.
#include "FuzzInputFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/text/FontFreeType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::FontFreeType;

// Letters of the seed font, a space, a composite glyph and one no font has.
constexpr char16_t TEXT[] = u"Ag \u6F22\uE000";
constexpr int FONT_SIZE = 16;
constexpr int PAGE_SIZE = 64;

void exercise(FontFreeType& font)
{
    (void)font.getFontMaxHeight();
    (void)font.getFontAscender();
    int letters = 0;
    (void)font.getHorizontalKerningForTextUTF16(TEXT, letters);
    // Two bytes a pixel, enough for every format of the font.
    std::vector<unsigned char> page(PAGE_SIZE * PAGE_SIZE * 2);
    for (const char16_t* unit = TEXT; *unit; ++unit) {
        FontFreeType::GlyphBitmap glyph;
        // As the atlas does, a glyph larger than a page is not rendered into one.
        if (font.getGlyphBitmap(*unit, glyph) && glyph.width <= PAGE_SIZE && glyph.height <= PAGE_SIZE)
            font.renderCharAt(page.data(), PAGE_SIZE, 1, 1, glyph);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_support::inputPath("font", "face.ttf");
    fuzz_support::writeFile(path, data, size);
    struct Style {
        bool distanceField;
        int outline;
    };
    for (const Style style : {Style{false, 0}, Style{false, 1}, Style{true, 0}}) {
        FontFreeType* font = FontFreeType::create(path, FONT_SIZE, engine::Font::GlyphCollection::DYNAMIC, nullptr,
                                                  style.distanceField, style.outline);
        if (font)
            exercise(*font);
        // The face and its copy of the file go with the font: the next input is read afresh.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    return 0;
}
