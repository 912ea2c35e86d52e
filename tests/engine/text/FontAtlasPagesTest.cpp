// The pages a FreeType font's atlas renders on demand, read back from GL.
#include "engine/render/Texture2D.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFreeType.h"
#include "engine/text/GlyphAtlasRegistry.h"

#include "TextTestFixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

using engine::AtlasLetter;
using engine::FontAtlas;
using engine::FontFreeType;
using engine::GlyphAtlasRegistry;
using engine::TrueTypeConfig;

namespace {

// Side of a square atlas page in pixels. The tests use it to bound letter cells and to size the
// buffers that pages are read back into.
constexpr int PAGE = FontAtlas::PAGE_SIZE;

// One form of rendering for the parameterized test: size, distance field and outline go straight
// to config(), and name becomes the end of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct PagesCase {
    const char* name;
    int size;
    bool distanceField;
    int outline;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PagesCase; without it a failing case would be printed as raw bytes.
void PrintTo(const PagesCase& test, std::ostream* out)
{
    *out << test.name;
}

// Serves both TEST_F and TEST_P. GetParam() works in the TEST_P body alone: a TEST_F body has no
// parameter and must not ask for one.
class FontAtlasPagesTest : public text_testing::TextFixture, public ::testing::WithParamInterface<PagesCase> {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        gothic = text_testing::fontPath("IPAGothic");
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // then finds held empty.
        ASSERT_FALSE(gothic.empty()) << "fonts-ipafont-gothic is installed";
    }

    void TearDown() override
    {
        // Gives back one reference for each successful atlasOf() call. An atlas that was asked for
        // twice stands in the list twice and is released twice, and every release must find it
        // still registered.
        for (FontAtlas* atlas : held)
            EXPECT_TRUE(GlyphAtlasRegistry::releaseFontAtlas(atlas));
        TextFixture::TearDown();
    }

    // Asks the registry for an atlas and notes it for TearDown, so tests must not release it
    // themselves. A null result is passed on without being noted, for the caller to assert on.
    FontAtlas* atlasOf(const TrueTypeConfig& config)
    {
        FontAtlas* atlas = GlyphAtlasRegistry::getTTFAtlas(config);
        if (atlas)
            held.push_back(atlas);
        return atlas;
    }

    // Leaves the glyph collection at its default; tests that want another one set it on the
    // returned copy.
    TrueTypeConfig config(int size, bool distanceField = false, int outline = 0) const
    {
        TrueTypeConfig result;
        result.fontFilePath = gothic;
        result.fontSize = size;
        result.distanceFieldEnabled = distanceField;
        result.outlineSize = outline;
        return result;
    }

    // The first `count` CJK ideographs the face can draw.
    static std::u16string ideographs(const FontFreeType& font, int count)
    {
        std::u16string text;
        FontFreeType::GlyphBitmap glyph;
        // Stops below 0x9FFF, so a face with too few ideographs yields a shorter text instead of
        // an endless loop; callers check the length. Glyphs without pixels are passed over because
        // they would cover no texels in the page comparison.
        for (char16_t unit = 0x4E00; static_cast<int>(text.size()) < count && unit < 0x9FFF; ++unit) {
            if (font.getGlyphBitmap(unit, glyph) && !glyph.pixels.empty())
                text += unit;
        }
        return text;
    }

    // Reads a whole page back from GL as tightly packed rows, top-level image only. It leaves the
    // texture bound and the pack alignment at 1.
    static std::vector<unsigned char> readPage(engine::Texture2D* texture, int bytesPerPixel)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(PAGE) * PAGE * bytesPerPixel);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        // With GL's default alignment of 4, rows whose byte length is not a multiple of four would
        // be padded, and the data would no longer match the buffer's size.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Two bytes per pixel stand for the AI88 pages of outlined fonts, one byte for the A8
        // pages of plain and distance field fonts.
        glGetTexImage(GL_TEXTURE_2D, 0, bytesPerPixel == 2 ? GL_LUMINANCE_ALPHA : GL_ALPHA, GL_UNSIGNED_BYTE,
                      pixels.data());
        return pixels;
    }

    std::string gothic;
    std::vector<FontAtlas*> held;
};

TEST_F(FontAtlasPagesTest, FirstPageAndLineHeightFromTheFont)
{
    struct Case {
        bool distanceField;
        int outline;
        engine::Texture2D::PixelFormat format;
    };
    // An outline of 2 needs two channels per pixel, hence AI88; the other two forms make do with
    // A8.
    for (const Case& test : {Case{false, 0, engine::Texture2D::PixelFormat::A8},
                             Case{true, 0, engine::Texture2D::PixelFormat::A8},
                             Case{false, 2, engine::Texture2D::PixelFormat::AI88}}) {
        SCOPED_TRACE(test.outline);
        FontAtlas* atlas = atlasOf(config(20, test.distanceField, test.outline));
        ASSERT_NE(atlas, nullptr);
        auto* font = static_cast<FontFreeType*>(atlas->getFont());
        EXPECT_EQ(atlas->getCommonLineHeight(), static_cast<float>(font->getFontMaxHeight()));
        EXPECT_EQ(atlas->getFontAscender(), font->getFontAscender());
        ASSERT_NE(atlas->getTexture(0), nullptr);
        EXPECT_EQ(atlas->getTexture(0)->getPixelFormat(), test.format);
        EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), PAGE);
        // A new atlas has page 0 alone; further pages come when letters no longer fit.
        EXPECT_EQ(atlas->getTexture(1), nullptr);
    }
}

TEST_F(FontAtlasPagesTest, LettersOfSpacesAndOfWhatTheFaceLacks)
{
    FontAtlas* atlas = atlasOf(config(20));
    ASSERT_NE(atlas, nullptr);
    // The hex escape swallows every hex digit after it, so U+E000 has to stay last in the literal.
    // The text is three characters: a letter, a space and one the face lacks.
    EXPECT_TRUE(atlas->prepareLetters(u"a \xE000"));
    AtlasLetter letter;
    ASSERT_TRUE(atlas->getLetterDefinition(u' ', letter));
    EXPECT_TRUE(letter.valid) << "a space moves the pen";
    EXPECT_GT(letter.xAdvance, 0);
    EXPECT_EQ(letter.width, 0.0f);
    // The return value tells whether the atlas knows the character, the valid flag whether it can
    // be shown. A character the face lacks is known and not valid, so it need not be looked up in
    // the face again.
    ASSERT_TRUE(atlas->getLetterDefinition(0xE000, letter)) << "asked once, remembered";
    EXPECT_FALSE(letter.valid);
    ASSERT_TRUE(atlas->getLetterDefinition(u'a', letter));
    EXPECT_TRUE(letter.valid);
    const float u = letter.U;
    EXPECT_TRUE(atlas->prepareLetters(u"a"));
    ASSERT_TRUE(atlas->getLetterDefinition(u'a', letter));
    // A second request must find the letter already there; packing it again would move U to
    // another cell.
    EXPECT_EQ(letter.U, u) << "not packed again";
}

TEST_F(FontAtlasPagesTest, RequestsDifferingInCollectionShareAnAtlas)
{
    TrueTypeConfig dynamic = config(20);
    TrueTypeConfig ascii = config(20);
    ascii.glyphs = engine::Font::GlyphCollection::ASCII;
    FontAtlas* first = atlasOf(dynamic);
    ASSERT_NE(first, nullptr);
    // The glyph collection is no part of what tells atlases apart, so both requests get the same
    // object and TearDown releases it twice.
    EXPECT_EQ(atlasOf(ascii), first);

    FontAtlas* outlined = atlasOf(config(20, false, 2));
    EXPECT_NE(outlined, first);
    EXPECT_EQ(atlasOf(config(20, true, 2)), outlined) << "an outline turns the distance field off";
    EXPECT_FALSE(static_cast<FontFreeType*>(outlined->getFont())->isDistanceFieldEnabled());

    FontAtlas* field = atlasOf(config(20, true));
    ASSERT_NE(field, nullptr);
    // Sizes 20 and 36 meet in one atlas because a distance field can be scaled when drawn; without
    // the field, size would matter.
    EXPECT_EQ(atlasOf(config(36, true)), field) << "distance fields render at one size";
    EXPECT_TRUE(static_cast<FontFreeType*>(field->getFont())->isDistanceFieldEnabled());
}

TEST_F(FontAtlasPagesTest, ACollectionIsPreparedWithTheAtlas)
{
    TrueTypeConfig custom = config(24);
    custom.glyphs = engine::Font::GlyphCollection::CUSTOM;
    custom.customGlyphs = "漢字";
    // No prepareLetters() call follows: the two custom glyphs must be there as soon as the atlas
    // is returned, and a letter outside the collection must be unknown.
    FontAtlas* atlas = atlasOf(custom);
    ASSERT_NE(atlas, nullptr);
    AtlasLetter letter;
    EXPECT_TRUE(atlas->getLetterDefinition(u'字', letter));
    EXPECT_FALSE(atlas->getLetterDefinition(u'A', letter));
}

TEST_F(FontAtlasPagesTest, ADistanceFieldsMarginSitsLeftOfAndAboveTheGlyph)
{
    // The field reaches 3 pixels past the glyph on every side, so its picture
    // starts 3 pixels left of and above the glyph's own: the glyph inside it
    // lands where the face puts it.
    FontAtlas* field = atlasOf(config(50, true));
    ASSERT_NE(field, nullptr);
    auto* font = static_cast<FontFreeType*>(field->getFont());
    ASSERT_TRUE(field->prepareLetters(u"Aラg"));
    for (char16_t unit : std::u16string(u"Aラg")) {
        SCOPED_TRACE(static_cast<int>(unit));
        FontFreeType::GlyphBitmap glyph;
        ASSERT_TRUE(font->getGlyphBitmap(unit, glyph));
        AtlasLetter letter;
        ASSERT_TRUE(field->getLetterDefinition(unit, letter));
        EXPECT_EQ(letter.offsetX, glyph.rect.origin.x - FontFreeType::DISTANCE_MAP_SPREAD);
        // offsetY grows downwards from the top of the line: the ascender leads to the baseline,
        // the glyph's origin to its picture, and the spread of 3 moves that up again.
        EXPECT_EQ(letter.offsetY, static_cast<float>(font->getFontAscender()) + glyph.rect.origin.y -
                                      FontFreeType::DISTANCE_MAP_SPREAD);
        // The margin counts on both sides, so a glyph 20 pixels wide gets a cell 26 wide.
        EXPECT_EQ(letter.width, static_cast<float>(glyph.width + 2 * FontFreeType::DISTANCE_MAP_SPREAD));
    }
}

TEST_F(FontAtlasPagesTest, PositionsAreInPoints)
{
    director->setContentScaleFactor(2.0f);
    FontAtlas* atlas = atlasOf(config(10));
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetters(u"AB"));
    AtlasLetter a, b;
    ASSERT_TRUE(atlas->getLetterDefinition(u'A', a));
    // If A's cell is 12 pixels wide, a.width is 6 points and B starts at pixel 13, so b.U is 6.5.
    ASSERT_TRUE(atlas->getLetterDefinition(u'B', b));
    EXPECT_EQ(a.U, 0.0f);
    // B sits one column after A's cell, in pixels; positions and sizes are halved.
    EXPECT_EQ(b.U, (a.width * 2.0f + 1.0f) / 2.0f);
    // The line height is not halved like the positions: it stays in pixels, equal to the height
    // the font itself reports.
    EXPECT_EQ(static_cast<FontFreeType*>(atlas->getFont())->getFontMaxHeight(),
              static_cast<int>(atlas->getCommonLineHeight()));
    EXPECT_GE(atlas->getCommonLineHeight(), 20.0f) << "rendered at 10 points × 2";
}

// Rebuilds in memory every page the atlas should have made, from the font's own glyph pictures and
// the cells the atlas reports, then compares it with GL byte by byte. This catches misplaced,
// overlapping, missing and stray pixels alike.
TEST_P(FontAtlasPagesTest, ThousandsOfIdeographsFillPagesThatHoldExactlyTheirGlyphs)
{
    const PagesCase& test = GetParam();
    FontAtlas* atlas = atlasOf(config(test.size, test.distanceField, test.outline));
    ASSERT_NE(atlas, nullptr);
    auto* font = static_cast<FontFreeType*>(atlas->getFont());
    const std::u16string text = ideographs(*font, 3000);
    ASSERT_EQ(text.size(), 3000u);
    // In several calls, so that uploads of partly written pages count too.
    for (size_t start = 0; start < text.size(); start += 700)
        ASSERT_TRUE(atlas->prepareLetters(text.substr(start, 700).c_str()));

    const int bytesPerPixel = test.outline > 0 ? 2 : 1;
    // The distance map adds 3 pixels on each side, 6 in width and 6 in height.
    const int padding = test.distanceField ? 6 : 0;
    std::map<int, std::vector<unsigned char>> expected;
    std::map<int, std::vector<int>> owner; // which letter covers each texel, per page
    for (size_t i = 0; i < text.size(); ++i) {
        AtlasLetter letter;
        ASSERT_TRUE(atlas->getLetterDefinition(text[i], letter));
        ASSERT_TRUE(letter.valid);
        FontFreeType::GlyphBitmap glyph;
        ASSERT_TRUE(font->getGlyphBitmap(text[i], glyph));
        std::vector<unsigned char> picture = test.distanceField
                                                 ? FontFreeType::makeDistanceMap(glyph.pixels.data(), glyph.width,
                                                                                 glyph.height)
                                                 : glyph.pixels;
        const int width = glyph.width + padding;
        const int height = glyph.height + padding;
        ASSERT_EQ(static_cast<int>(letter.width), width);
        ASSERT_EQ(static_cast<int>(letter.height), height);
        // The content scale is not changed here, so points and pixels are taken as equal and U and
        // V as whole texels.
        const int left = static_cast<int>(letter.U);
        const int top = static_cast<int>(letter.V);
        ASSERT_LE(left + width, PAGE);
        ASSERT_LE(top + height, PAGE);
        auto& page = expected[letter.page];
        auto& covered = owner[letter.page];
        // The first letter met on a page sets it up as all zeros, so texels outside the letters,
        // gaps between cells included, must be zero in GL too. An owner of -1 marks a free texel.
        if (page.empty()) {
            page.assign(static_cast<size_t>(PAGE) * PAGE * bytesPerPixel, 0);
            covered.assign(static_cast<size_t>(PAGE) * PAGE, -1);
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t texel = static_cast<size_t>(top + y) * PAGE + left + x;
                ASSERT_EQ(covered[texel], -1) << "letters " << covered[texel] << " and " << i << " overlap";
                covered[texel] = static_cast<int>(i);
                // With two bytes per pixel, texel 5 fills bytes 10 and 11; the picture is indexed
                // the same way, by its own width.
                for (int byte = 0; byte < bytesPerPixel; ++byte)
                    page[texel * bytesPerPixel + byte] =
                        picture[(static_cast<size_t>(y) * width + x) * bytesPerPixel + byte];
            }
        }
    }
    ASSERT_GE(expected.size(), 2u) << "several pages";
    for (const auto& [index, pixels] : expected) {
        SCOPED_TRACE("page " + std::to_string(index));
        ASSERT_NE(atlas->getTexture(index), nullptr);
        const std::vector<unsigned char> actual = readPage(atlas->getTexture(index), bytesPerPixel);
        // Differences are counted and checked once, since an expectation per byte could print a
        // failure for every byte of a page.
        size_t differences = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            differences += actual[i] != pixels[i];
        EXPECT_EQ(differences, 0u);
    }
    // Page numbers start at 0, so the number of pages used is the first index that must have no
    // texture.
    EXPECT_EQ(atlas->getTexture(static_cast<int>(expected.size())), nullptr);
}

// The last argument names each case after its name field, as in
// "Forms/FontAtlasPagesTest.ThousandsOfIdeographsFillPagesThatHoldExactlyTheirGlyphs/plain20".
INSTANTIATE_TEST_SUITE_P(Forms, FontAtlasPagesTest,
                         ::testing::Values(PagesCase{"plain20", 20, false, 0}, PagesCase{"field50", 50, true, 0},
                                           PagesCase{"outline2at50", 50, false, 2}),
                         [](const ::testing::TestParamInfo<PagesCase>& info) { return info.param.name; });

} // namespace
