/*
 * Exercises FreeType fonts on two installed font files: shared file bytes, metrics, bitmaps,
 * outlines, kerning, distance maps and the life of the library. The fixture finds the files, and
 * open() gives a font whose reference belongs to the autorelease pool, so a test that needs it
 * longer retains it and one that needs it gone clears the pool. The file bytes and the library are
 * shared behind the fonts, which makes the order of create, retain, clear and release matter in
 * the lifetime tests.
 */
#include "engine/render/GLContextQueries.h"
#include "engine/text/FontFreeType.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/text/FontAtlas.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

using engine::FontFreeType;
using Collection = engine::Font::GlyphCollection;

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FontFreeTypeTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The first face supplies the Japanese glyphs, the second a kerning table that moves AV.
        gothic = text_testing::fontPath("IPAGothic");
        sans = text_testing::fontPath("DejaVu Sans");
        ASSERT_FALSE(gothic.empty()) << "fonts-ipafont-gothic is installed";
        ASSERT_FALSE(sans.empty()) << "fonts-dejavu-core is installed";
    }

    /// Drop the references the fonts' factory handed to the autorelease pool.
    static void dropAutoreleased() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // The outline is in pixels, with 0 for none. The caller owns nothing: without a retain() the
    // font goes with the next dropAutoreleased().
    static FontFreeType* open(const std::string& file, int size, bool distanceField = false, int outline = 0)
    {
        return FontFreeType::create(file, size, Collection::DYNAMIC, nullptr, distanceField, outline);
    }

    std::string gothic;
    std::string sans;
};

TEST_F(FontFreeTypeTest, FontsOfOneFileShareOneCopyUntilTheLastGoes)
{
    const std::string copy = write("copy.ttf", fileBytes(gothic));
    FontFreeType* first = open(copy, 20);
    ASSERT_NE(first, nullptr);
    first->retain();
    // Once the file is deleted, a second font can only come from the bytes the first one loaded.
    std::remove(copy.c_str());
    FontFreeType* second = open(copy, 30);
    ASSERT_NE(second, nullptr) << "made from the cached copy";
    second->retain();
    // From here the two retained references are the only ones, so each release() below destroys
    // its font.
    dropAutoreleased();

    first->release();
    EXPECT_NE(open(copy, 12), nullptr) << "the second font still holds the copy";
    // The font opened just above would otherwise keep the copy alive, and the last open would
    // succeed.
    dropAutoreleased();
    second->release();
    EXPECT_EQ(open(copy, 12), nullptr) << "the copy went with the last font";
}

TEST_F(FontFreeTypeTest, FilesThatAreNoFontsFailAndLeaveNothingBehind)
{
    EXPECT_EQ(open(folder.file("absent.ttf"), 20), nullptr);
    const std::string junk = write("junk.ttf", "not a font at all");
    EXPECT_EQ(open(junk, 20), nullptr);
    // The same path now holds a real font, so success shows that neither the bad bytes nor the
    // failure was remembered under that name.
    write("junk.ttf", fileBytes(sans));
    EXPECT_NE(open(junk, 20), nullptr) << "the refused bytes were not kept";
}

TEST_F(FontFreeTypeTest, MetricsInWholePixels)
{
    FontFreeType* font = open(gothic, 20);
    ASSERT_NE(font, nullptr);
    EXPECT_GE(font->getFontMaxHeight(), 20);
    EXPECT_GT(font->getFontAscender(), 0);
    // The height also covers the part below the baseline, so it exceeds the ascender.
    EXPECT_LT(font->getFontAscender(), font->getFontMaxHeight());
}

TEST_F(FontFreeTypeTest, GlyphBitmapsAndASpace)
{
    FontFreeType* font = open(gothic, 20);
    ASSERT_NE(font, nullptr);
    FontFreeType::GlyphBitmap glyph;
    ASSERT_TRUE(font->getGlyphBitmap(u'漢', glyph));
    EXPECT_GT(glyph.width, 10);
    EXPECT_GT(glyph.height, 10);
    // A plain glyph has one byte a pixel and no padding between rows.
    EXPECT_EQ(glyph.pixels.size(), static_cast<size_t>(glyph.width * glyph.height));
    // Y grows downwards from the baseline, so a glyph standing on it has a negative top.
    EXPECT_LT(glyph.rect.origin.y, 0.0f) << "above the baseline";
    // A full-width character advances by one em, which is 20 pixels at size 20.
    EXPECT_EQ(glyph.xAdvance, 20);

    // The bitmap is reused on purpose: the pixels of the previous glyph must be gone, while the
    // advance is still needed for layout.
    ASSERT_TRUE(font->getGlyphBitmap(u' ', glyph));
    EXPECT_TRUE(glyph.pixels.empty());
    EXPECT_GT(glyph.xAdvance, 0);

    // A failed call must also clear the advance the space left behind, or a caller could lay out
    // with an old value.
    EXPECT_FALSE(font->getGlyphBitmap(0xE000, glyph)) << "a private-use unit the face does not map";
    EXPECT_EQ(glyph.xAdvance, 0);
    EXPECT_EQ(glyph.rect.size.width, 0.0f);
}

// A face may claim glyphs thousands of pixels wide (a damaged font, or one
// made so): none larger than an atlas page can be shown, so none is rendered.
TEST_F(FontFreeTypeTest, AGlyphLargerThanAPageIsNotRendered)
{
    testing_support::LogCapture log;
    // An em four pages wide puts the kanji far over the limit, while even half an em of advance
    // still exceeds one page.
    FontFreeType* huge = open(gothic, 4 * engine::FontAtlas::PAGE_SIZE);
    ASSERT_NE(huge, nullptr);
    FontFreeType::GlyphBitmap glyph;
    EXPECT_FALSE(huge->getGlyphBitmap(u'漢', glyph));
    EXPECT_TRUE(glyph.pixels.empty());
    EXPECT_TRUE(log.contains("larger than a page"));
    ASSERT_TRUE(huge->getGlyphBitmap(u' ', glyph)) << "a space has no pixels, only its advance";
    EXPECT_GT(glyph.xAdvance, engine::FontAtlas::PAGE_SIZE);

    // The counterpart within the limit: with an em of half a page the kanji is rendered, and it
    // must be wider than half that em.
    FontFreeType* large = open(gothic, engine::FontAtlas::PAGE_SIZE / 2);
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(large->getGlyphBitmap(u'漢', glyph));
    EXPECT_GT(glyph.width, engine::FontAtlas::PAGE_SIZE / 4);
}

TEST_F(FontFreeTypeTest, OutlineOneHoldsThePlainGlyphMovedByOnePixel)
{
    FontFreeType* plain = open(gothic, 20);
    FontFreeType* outlined = open(gothic, 20, false, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    for (char16_t character : {u'A', u'漢', u'g'}) {
        SCOPED_TRACE(static_cast<int>(character));
        FontFreeType::GlyphBitmap glyph;
        FontFreeType::GlyphBitmap stroked;
        ASSERT_TRUE(plain->getGlyphBitmap(character, glyph));
        ASSERT_TRUE(outlined->getGlyphBitmap(character, stroked));
        // An outline of one pixel adds at least one on each side, hence two in each direction.
        ASSERT_GE(stroked.width, glyph.width + 2);
        ASSERT_GE(stroked.height, glyph.height + 2);
        // Outlined glyphs use two bytes a pixel: the outline first, then the plain glyph.
        ASSERT_EQ(stroked.pixels.size(), static_cast<size_t>(stroked.width * stroked.height * 2));
        // The advance grows by as much as the bitmap does, so outlined neighbours keep their
        // spacing.
        EXPECT_EQ(stroked.xAdvance - glyph.xAdvance, stroked.width - static_cast<int>(glyph.rect.size.width));
        int outlinePixels = 0;
        for (int y = 0; y < stroked.height; ++y) {
            for (int x = 0; x < stroked.width; ++x) {
                // The plain glyph starts one pixel in from the left and top, so stroked pixel (1,
                // 1) matches plain pixel (0, 0). Outside the plain bitmap the second byte must be
                // 0.
                const bool inside = x >= 1 && y >= 1 && x - 1 < glyph.width && y - 1 < glyph.height;
                const int expected = inside ? glyph.pixels[static_cast<size_t>((y - 1) * glyph.width + x - 1)] : 0;
                const size_t at = static_cast<size_t>(y * stroked.width + x) * 2;
                ASSERT_EQ(stroked.pixels[at + 1], expected) << "at " << x << ", " << y;
                // Without this count a bitmap with an empty outline channel would pass.
                outlinePixels += stroked.pixels[at] > 0;
            }
        }
        EXPECT_GT(outlinePixels, 0);
    }
    FontFreeType::GlyphBitmap space;
    ASSERT_TRUE(outlined->getGlyphBitmap(u' ', space));
    EXPECT_TRUE(space.pixels.empty());
    EXPECT_GT(space.xAdvance, 0);
}

TEST_F(FontFreeTypeTest, KerningFromTheFacesTable)
{
    struct Case {
        std::string file;
        const char16_t* text;
        std::vector<int> expected;
    };
    // Six units with no kerning give six zeros, not a missing array. In the second face AV moves
    // by -1 at 20 pixels, after the leading 0.
    for (const Case& test : {Case{gothic, u"AVAWAT", {0, 0, 0, 0, 0, 0}}, Case{sans, u"AV", {0, -1}}}) {
        SCOPED_TRACE(test.file);
        FontFreeType* font = open(test.file, 20);
        ASSERT_NE(font, nullptr);
        int count = 0;
        std::unique_ptr<int[]> amounts = font->getHorizontalKerningForTextUTF16(test.text, count);
        ASSERT_EQ(count, static_cast<int>(test.expected.size()));
        EXPECT_EQ(std::vector<int>(amounts.get(), amounts.get() + count), test.expected);
        EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
        EXPECT_EQ(font->getHorizontalKerningForTextUTF16(nullptr, count), nullptr);
    }
}

TEST(FontFreeTypeDistanceMapTest, EmptyAndFullSquares)
{
    const std::vector<unsigned char> empty(16, 0);
    const std::vector<unsigned char> nothing = FontFreeType::makeDistanceMap(empty.data(), 4, 4);
    // The map adds three pixels on every side, so 4 by 4 becomes 10 by 10.
    ASSERT_EQ(nothing.size(), 100u);
    EXPECT_EQ(nothing, std::vector<unsigned char>(100, 0)) << "everything far outside";

    const std::vector<unsigned char> full(16, 255);
    const std::vector<unsigned char> square = FontFreeType::makeDistanceMap(full.data(), 4, 4);
    ASSERT_EQ(square.size(), 100u);
    // The square covers 3 to 6 in both directions of the map, and these four are its middle.
    // Values above 128 lie inside the shape, values below it outside.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {5, 5}, {4, 5}, {5, 4}})
        EXPECT_GT(square[static_cast<size_t>(y * 10 + x)], 128) << x << ", " << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 5}, {9, 5}, {5, 0}, {5, 9}, {0, 0}})
        EXPECT_LT(square[static_cast<size_t>(y * 10 + x)], 128) << x << ", " << y;
}

TEST_F(FontFreeTypeTest, DistanceFieldOfAGlyphThresholdsToTheGlyph)
{
    FontFreeType* font = open(gothic, 50, true);
    ASSERT_NE(font, nullptr);
    FontFreeType::GlyphBitmap glyph;
    ASSERT_TRUE(font->getGlyphBitmap(u'あ', glyph));
    // Even a distance-field font returns plain coverage from getGlyphBitmap(); the map is a
    // separate step on those pixels.
    const std::vector<unsigned char> field = FontFreeType::makeDistanceMap(glyph.pixels.data(), glyph.width, glyph.height);
    const int width = glyph.width + 6;
    ASSERT_EQ(field.size(), static_cast<size_t>(width * (glyph.height + 6)));
    int both = 0, either = 0;
    for (int y = 0; y < glyph.height + 6; ++y) {
        for (int x = 0; x < width; ++x) {
            // Map pixel (x, y) belongs to glyph pixel (x - 3, y - 3), and the border counts as
            // outside the glyph.
            const bool inGlyph = x >= 3 && y >= 3 && x - 3 < glyph.width && y - 3 < glyph.height &&
                                 glyph.pixels[static_cast<size_t>((y - 3) * glyph.width + x - 3)] >= 128;
            const bool inField = field[static_cast<size_t>(y * width + x)] >= 128;
            both += inGlyph && inField;
            either += inGlyph || inField;
        }
    }
    // Guards the division below, which measures shared pixels against those in either shape: 90
    // shared out of 100 is just enough.
    ASSERT_GT(either, 0);
    EXPECT_GE(static_cast<double>(both) / either, 0.9);
}

TEST_F(FontFreeTypeTest, FontsAliveAtTheShutdownKeepTheLibraryUntilTheyGo)
{
    // The outline gives the font a stroker as well, a second object that must be freed before the
    // library.
    FontFreeType* font = open(gothic, 20, false, 2);
    ASSERT_NE(font, nullptr);
    font->retain();
    FontFreeType::shutdownFreeType();
    FontFreeType::GlyphBitmap glyph;
    EXPECT_TRUE(font->getGlyphBitmap(u'字', glyph)) << "the library is still there";
    // The pool's reference has to go first, so that the release() below is really the last one.
    dropAutoreleased();
    font->release(); // the last reference: face, stroker, then the library go
    FontFreeType* again = open(gothic, 20);
    ASSERT_NE(again, nullptr) << "a later need starts the library again";
    EXPECT_TRUE(again->getGlyphBitmap(u'字', glyph));
}

TEST_F(FontFreeTypeTest, AFontThatOutlivesTheDirectorsPurgeStillCloses)
{
    FontFreeType* font = open(gothic, 20, false, 1);
    ASSERT_NE(font, nullptr);
    font->retain(); // as a label the autorelease pool drops after the purge
    director->end();
    director->runFrame();
    FontFreeType::GlyphBitmap glyph;
    EXPECT_TRUE(font->getGlyphBitmap(u'字', glyph));
    font->release();
    // The fixture's pointers date from before the purge, so both singletons are fetched again and
    // the GL capabilities probed anew for what runs afterwards.
    director = engine::Director::getInstance();
    files = engine::FileUtils::getInstance();
    engine::Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
}

} // namespace
