/*
 * Checks fonts made from a text description: pair kerning, the image offset, the page texture, and
 * what is kept or refused when a file is missing. The fixture writes one small description and its
 * page image, and the tests create fonts from them by bare file name. Creation passes through two
 * caches, the parsed descriptions in BMFontConfiguration and the images in the director's
 * TextureCache, and some tests look there afterwards to see what the font used or left.
 */
#include "engine/text/FontFNT.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BMFontConfiguration.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using engine::BMFontConfiguration;
using engine::FontFNT;
using engine::Point;

namespace {

// Codes 65 and 86 are A and V. The two orders carry different amounts, so a lookup that swapped
// the pair would show.
const char* const KERNED_FONT = "common lineHeight=16\n"
                                "page id=0 file=\"page.tga\"\n"
                                "char id=65 x=0 y=0 width=4 height=4 xadvance=5\n"
                                "char id=86 x=4 y=0 width=4 height=4 xadvance=5\n"
                                "kerning first=65 second=86 amount=-2\n"
                                "kerning first=86 second=65 amount=-1\n";

class FontFNTTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        write("kerned.fnt", KERNED_FONT);
        // Eight by four pixels hold both 4 by 4 glyphs side by side, at x 0 and x 4.
        write("page.tga", text_testing::whiteImage(8, 4));
    }
};

TEST_F(FontFNTTest, KerningArrayHoldsThePairBeforeEachUnit)
{
    FontFNT* font = FontFNT::create("kerned.fnt");
    ASSERT_NE(font, nullptr);
    int count = 0;
    std::unique_ptr<int[]> amounts = font->getHorizontalKerningForTextUTF16(u"AVA", count);
    ASSERT_EQ(count, 3);
    // Entry i is the kerning between units i - 1 and i, so the first is 0, then AV gives -2 and VA
    // gives -1.
    EXPECT_EQ(std::vector<int>(amounts.get(), amounts.get() + 3), (std::vector<int>{0, -2, -1}));
    EXPECT_EQ(font->getHorizontalKerningForPair(u'A', u'A'), 0);
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(nullptr, count), nullptr);
}

TEST_F(FontFNTTest, ImageOffsetIsKeptInPoints)
{
    // At a scale of 2 the pixel offset (4, 6) reads back as (2, 3).
    director->setContentScaleFactor(2.0f);
    FontFNT* font = FontFNT::create("kerned.fnt", Point(4, 6));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getImageOffset().x, 2.0f);
    EXPECT_EQ(font->getImageOffset().y, 3.0f);
}

TEST_F(FontFNTTest, PageImageComesFromTheTextureCacheUnderItsResolvedPath)
{
    // Start-up loads the page first, with its own filtering; the font must share that texture.
    engine::Texture2D* loaded = director->getTextureCache()->addImageFromPath("page.tga");
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(FontFNT::create("kerned.fnt"), nullptr);
    EXPECT_EQ(director->getTextureCache()->getTextureForKey(
                  BMFontConfiguration::getCachedConfiguration("kerned.fnt")->getAtlasName()),
              loaded);
}

TEST_F(FontFNTTest, MissingPageImageFailsButKeepsTheDescription)
{
    write("lonely.fnt", "common lineHeight=16\npage id=0 file=\"absent.png\"\nchar id=65 width=1\n");
    testing_support::LogCapture log;
    EXPECT_EQ(FontFNT::create("lonely.fnt"), nullptr);
    EXPECT_EQ(log.count("page image \"" + folder.file("absent.png") + "\" is missing"), 1u);
    BMFontConfiguration* kept = BMFontConfiguration::getCachedConfiguration("lonely.fnt");
    // With the file gone, only the cached description can answer the next lookup.
    std::remove(folder.file("lonely.fnt").c_str());
    EXPECT_EQ(BMFontConfiguration::getCachedConfiguration("lonely.fnt"), kept);
    // Two nulls would also compare equal, so this check gives the one above its meaning.
    EXPECT_NE(kept, nullptr);
}

TEST_F(FontFNTTest, MissingDescriptionFails)
{
    EXPECT_EQ(FontFNT::create("absent.fnt"), nullptr);
}

TEST_F(FontFNTTest, FontOutlivesThePurgeOfItsDescription)
{
    FontFNT* font = FontFNT::create("kerned.fnt");
    ASSERT_NE(font, nullptr);
    // The font must go on answering from the description it was made with.
    FontFNT::purgeCachedData();
    EXPECT_EQ(font->getHorizontalKerningForPair(u'A', u'V'), -2);
}

} // namespace
