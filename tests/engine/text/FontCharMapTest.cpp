/*
 * Checks how a character map font is set up from an image or from a property list naming one, and
 * which input is refused. The two ways treat the cell size differently: a list gives it in pixels,
 * which are converted to points, while the file factory takes it as it stands. Refusals return
 * null, and some are checked in the log as well.
 */
#include "engine/text/FontCharMap.h"

#include "engine/base/Value.h"
#include "engine/render/Texture2D.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using engine::FontCharMap;
using engine::Value;
using engine::ValueMap;

namespace {

class FontCharMapTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        write("maps/digits.tga", text_testing::whiteImage(64, 32));
    }

    // Writes a property list that names its image without a folder, so loading it works only if
    // the image is looked for beside the list.
    void writeList(const std::string& name, int width, int height, int first) const
    {
        ValueMap list;
        list["textureFilename"] = Value("digits.tga");
        list["itemWidth"] = Value(width);
        list["itemHeight"] = Value(height);
        list["firstChar"] = Value(first);
        write(name, "");
        ASSERT_TRUE(files->writeDictionaryToFile(list, folder.file(name)));
    }
};

TEST_F(FontCharMapTest, PropertyListGivesCellsInWholePoints)
{
    director->setContentScaleFactor(2.0f);
    writeList("maps/digits.plist", 33, 31, '0');
    FontCharMap* font = FontCharMap::createWithPlist("maps/digits.plist");
    ASSERT_NE(font, nullptr);
    // 33 / 2 and 31 / 2 are cut down to 16 and 15, not rounded.
    EXPECT_EQ(font->getItemWidth(), 16);
    EXPECT_EQ(font->getItemHeight(), 15);
    EXPECT_EQ(font->getStartCharacter(), '0');
    EXPECT_EQ(font->getTexture()->getPixelsWide(), 64) << "the image beside the list";
}

TEST_F(FontCharMapTest, FileTakesTheCellSizeAsGiven)
{
    director->setContentScaleFactor(2.0f);
    FontCharMap* font = FontCharMap::createWithFile("maps/digits.tga", 16, 16, '0');
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getItemWidth(), 16);
    EXPECT_EQ(font->getItemHeight(), 16);
}

TEST_F(FontCharMapTest, RefusesWhatItCannotCut)
{
    // Must exist before the calls below, whose messages it collects.
    testing_support::LogCapture log;
    EXPECT_EQ(FontCharMap::createWithFile("maps/absent.tga", 16, 16, '0'), nullptr);
    EXPECT_EQ(FontCharMap::createWithTexture(nullptr, 16, 16, '0'), nullptr);
    writeList("maps/empty.plist", 0, 16, '0');
    EXPECT_EQ(FontCharMap::createWithPlist("maps/empty.plist"), nullptr);
    EXPECT_EQ(FontCharMap::createWithPlist("maps/absent.plist"), nullptr);
    // Zero and negative sizes are tried in each direction; the last pair, 16 by -1, is the one
    // looked for in the log.
    for (auto [width, height] : std::vector<std::pair<int, int>>{{0, 16}, {16, 0}, {-16, 16}, {16, -1}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_EQ(FontCharMap::createWithFile("maps/digits.tga", width, height, '0'), nullptr);
    }
    EXPECT_TRUE(log.contains("FontCharMap::createWithTexture: cell size 16 x -1 refused"));
    EXPECT_TRUE(log.contains("image \"maps/absent.tga\" cannot be loaded"));
}

TEST_F(FontCharMapTest, KerningIsZeroEverywhere)
{
    FontCharMap* font = FontCharMap::createWithFile("maps/digits.tga", 16, 16, '0');
    ASSERT_NE(font, nullptr);
    int count = 0;
    // The result holds one amount per character and belongs to the caller; for empty text there is
    // no array at all.
    std::unique_ptr<int[]> amounts = font->getHorizontalKerningForTextUTF16(u"0123", count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(amounts.get(), amounts.get() + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
}

} // namespace
