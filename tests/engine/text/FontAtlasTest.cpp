/*
 * Checks the store of letters, pages and font behind an atlas, and the atlases that character maps
 * and bitmap fonts fill in ahead of time. The fixture writes small white images and a two-letter
 * font description into its folder; tests load a font from them, have it create an atlas and
 * compare the letter definitions with cells worked out by hand. Neither kind of font can render
 * further letters on demand. Tests that change the content scale do so before loading the font, as
 * cell positions depend on it. Atlases made here belong to the test, which releases them at its
 * end.
 */
#include "engine/text/FontAtlas.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontCharMap.h"
#include "engine/text/FontFNT.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

using engine::AtlasLetter;
using engine::FontAtlas;
using engine::FontCharMap;
using engine::FontFNT;

namespace {

class FontAtlasTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: write() puts files into the folder it provides.
        TextFixture::SetUp();
        // At scale 1 and with 16-pixel cells this image holds 4 columns and 2 rows, 8 characters
        // in all.
        write("grid.tga", text_testing::whiteImage(64, 32));
        write("page.tga", text_testing::whiteImage(32, 32));
        write("two.fnt", "common lineHeight=16\npage id=0 file=\"page.tga\"\n"
                         "char id=65 x=10 y=4 width=6 height=8 xoffset=1 yoffset=-2 xadvance=7\n"
                         "char id=66 x=20 y=6 width=5 height=9 xoffset=0 yoffset=3 xadvance=6\n");
    }

    // A letter with every field set, so that clearing shows.
    static AtlasLetter stale()
    {
        // The values run in field order from U = 1 to clipBottom = 9, with valid set between page
        // and xAdvance. All numbers differ, so a field that is overwritten or swapped cannot go
        // unnoticed.
        AtlasLetter letter{u'Z', 1, 2, 3, 4, 5, 6, 7, true, 8, 9};
        return letter;
    }
};

TEST_F(FontAtlasTest, LetterDefinitionsAreStoredReplacedAndMissing)
{
    FontCharMap* font = FontCharMap::createWithFile("grid.tga", 16, 16, '0');
    ASSERT_NE(font, nullptr);
    auto* atlas = new FontAtlas(font);
    atlas->addLetterDefinition(AtlasLetter{u'a', 1, 1, 4, 4, 0, 0, 0, true, 5, 0});
    atlas->addLetterDefinition(AtlasLetter{u'a', 2, 2, 6, 6, 0, 0, 0, true, 7, 0});
    // Stored with valid off: the lookup below must still succeed and hand the flag on as it is.
    atlas->addLetterDefinition(AtlasLetter{u'b', 0, 0, 0, 0, 0, 0, 0, false, 0, 0});

    // Each lookup starts from a fresh stale letter, so that nothing left by the previous one can
    // pass for a result.
    AtlasLetter letter = stale();
    ASSERT_TRUE(atlas->getLetterDefinition(u'a', letter));
    EXPECT_EQ(letter.U, 2.0f) << "the later definition replaced the first";
    EXPECT_EQ(letter.xAdvance, 7);

    letter = stale();
    EXPECT_TRUE(atlas->getLetterDefinition(u'b', letter)) << "known, even though it cannot be shown";
    EXPECT_FALSE(letter.valid);

    letter = stale();
    EXPECT_FALSE(atlas->getLetterDefinition(u'c', letter));
    EXPECT_FALSE(letter.valid);
    // A miss clears the valid flag alone: the rest is the caller's own.
    EXPECT_EQ(letter.character, u'Z');
    EXPECT_EQ(letter.U, 1.0f);
    EXPECT_EQ(letter.V, 2.0f);
    EXPECT_EQ(letter.width, 3.0f);
    EXPECT_EQ(letter.height, 4.0f);
    EXPECT_EQ(letter.offsetX, 5.0f);
    EXPECT_EQ(letter.offsetY, 6.0f);
    EXPECT_EQ(letter.page, 7);
    EXPECT_EQ(letter.xAdvance, 8);
    EXPECT_EQ(letter.clipBottom, 9);
    atlas->release();
}

TEST_F(FontAtlasTest, RetainsItsFontAndPagesForItsLife)
{
    FontCharMap* font = FontCharMap::createWithFile("grid.tga", 16, 16, '0');
    ASSERT_NE(font, nullptr);
    engine::Texture2D* page = font->getTexture();
    // Counts are compared with these starting values rather than fixed numbers, since the font and
    // others may already hold references.
    const unsigned fontCount = font->getReferenceCount();
    const unsigned pageCount = page->getReferenceCount();

    auto* atlas = new FontAtlas(font);
    // Slot 3 is filled while 0 to 2 stay empty: pages are found by their number, not by the order
    // they were added.
    atlas->addTexture(page, 3);
    EXPECT_EQ(atlas->getFont(), font);
    EXPECT_EQ(atlas->getTexture(3), page);
    EXPECT_EQ(atlas->getTexture(0), nullptr);
    EXPECT_EQ(font->getReferenceCount(), fontCount + 1);
    EXPECT_EQ(page->getReferenceCount(), pageCount + 1);
    EXPECT_FALSE(atlas->prepareLetters(u"0123")) << "a character map cannot render on demand";
    // The test held the one reference to the atlas, so this destroys it, and both counts must fall
    // back to where they began.
    atlas->release();
    EXPECT_EQ(font->getReferenceCount(), fontCount);
    EXPECT_EQ(page->getReferenceCount(), pageCount);
}

TEST_F(FontAtlasTest, CharacterMapCellsRowByRowFromTheTop)
{
    FontCharMap* font = FontCharMap::createWithFile("grid.tga", 16, 16, '0');
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    // A character map has no line height of its own; the cell height serves.
    EXPECT_EQ(atlas->getCommonLineHeight(), 16.0f);
    EXPECT_EQ(atlas->getTexture(0), font->getTexture());
    for (char16_t character = u'0'; character <= u'7'; ++character) {
        SCOPED_TRACE(static_cast<char>(character));
        AtlasLetter letter;
        ASSERT_TRUE(atlas->getLetterDefinition(character, letter));
        // '5' is cell 5: column 5 % 4 = 1 gives U = 16, row 5 / 4 = 1 gives V = 16.
        const int cell = character - u'0';
        EXPECT_EQ(letter.U, static_cast<float>(cell % 4 * 16));
        EXPECT_EQ(letter.V, static_cast<float>(cell / 4 * 16)) << "'0' to '3' on the first row";
        EXPECT_EQ(letter.width, 16.0f);
        EXPECT_EQ(letter.height, 16.0f);
        EXPECT_EQ(letter.xAdvance, 16);
        EXPECT_EQ(letter.page, 0);
        EXPECT_TRUE(letter.valid);
    }
    AtlasLetter beyond;
    // '8' is one past the last cell and '/' comes just before '0', so both ends of the range are
    // checked.
    EXPECT_FALSE(atlas->getLetterDefinition(u'8', beyond));
    EXPECT_FALSE(atlas->getLetterDefinition(u'/', beyond));
    atlas->release();
}

TEST_F(FontAtlasTest, CharacterMapAdvanceIsInPixels)
{
    director->setContentScaleFactor(2.0f);
    FontCharMap* font = FontCharMap::createWithFile("grid.tga", 8, 8, 'A');
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    AtlasLetter letter;
    // A 64 × 32-pixel image is 32 × 16 points: 4 × 2 cells.
    ASSERT_TRUE(atlas->getLetterDefinition(u'A' + 7, letter));
    // 'H' fills the eighth and last cell, so 'I' has none.
    EXPECT_FALSE(atlas->getLetterDefinition(u'A' + 8, letter));
    ASSERT_TRUE(atlas->getLetterDefinition(u'A', letter));
    // The cell is 8 points wide, which makes 16 pixels at scale 2.
    EXPECT_EQ(letter.xAdvance, 16);
    atlas->release();
}

TEST_F(FontAtlasTest, BitmapFontLettersInPointsPlusTheImageOffset)
{
    struct Case {
        float scale;
        engine::Point offset;
        float u, v, width, height;
    };
    // In the last case the offset is added in pixels before halving: (10 + 4) / 2 = 7 and (4 + 6)
    // / 2 = 5.
    for (const Case& test : {Case{1, {}, 10, 4, 6, 8}, Case{2, {}, 5, 2, 3, 4}, Case{2, {4, 6}, 7, 5, 3, 4}}) {
        SCOPED_TRACE(test.scale);
        director->setContentScaleFactor(test.scale);
        FontFNT* font = FontFNT::create("two.fnt", test.offset);
        ASSERT_NE(font, nullptr);
        FontAtlas* atlas = font->createFontAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getCommonLineHeight(), 16.0f);
        EXPECT_EQ(atlas->getTexture(0), director->getTextureCache()->getTextureForKey("page.tga"));
        AtlasLetter letter;
        ASSERT_TRUE(atlas->getLetterDefinition(u'A', letter));
        EXPECT_EQ(letter.U, test.u);
        EXPECT_EQ(letter.V, test.v);
        EXPECT_EQ(letter.width, test.width);
        EXPECT_EQ(letter.height, test.height);
        // Offsets, advance and line height stay as the file gives them at either scale; only the
        // cell's position and size are converted.
        EXPECT_EQ(letter.offsetX, 1.0f);
        EXPECT_EQ(letter.offsetY, -2.0f);
        EXPECT_EQ(letter.xAdvance, 7);
        EXPECT_TRUE(letter.valid);
        // Unlike a FreeType atlas, this one does not remember a character it failed to supply: the
        // lookup afterwards still misses.
        EXPECT_FALSE(atlas->prepareLetters(u"C"));
        EXPECT_FALSE(atlas->getLetterDefinition(u'C', letter));
        atlas->release();
    }
}

TEST_F(FontAtlasTest, BitmapFontWithoutLettersOrLineHeightOrPageHasNoAtlas)
{
    const char* const page = "page id=0 file=\"page.tga\"\n";
    write("nochars.fnt", std::string("common lineHeight=16\n") + page);
    write("noheight.fnt", std::string(page) + "char id=65 width=1\n");
    testing_support::LogCapture log;
    for (const char* name : {"nochars.fnt", "noheight.fnt"}) {
        SCOPED_TRACE(name);
        FontFNT* font = FontFNT::create(name);
        // Both descriptions load as fonts; what they lack is noticed when the atlas is created.
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->createFontAtlas(), nullptr);
    }
    EXPECT_TRUE(log.contains("FontFNT:"));

    FontFNT* font = FontFNT::create("two.fnt");
    ASSERT_NE(font, nullptr);
    // The cached texture and the file must both go, or the page could still be had from the one
    // that is left.
    director->getTextureCache()->removeTextureForKey("page.tga");
    std::remove(folder.file("page.tga").c_str());
    EXPECT_EQ(font->createFontAtlas(), nullptr) << "the page image is gone";
}

} // namespace
