/*
 * Checks that the registry shares one FontAtlas among equal requests and forgets it once its last
 * reference goes. Every successful get adds a reference that the caller must give back; hold()
 * records it and TearDown() returns it, so tests release by hand only where the count or the entry
 * itself is under test. The requests cover bitmap fonts and character maps made from an image
 * file, a texture or a property list.
 */
#include "engine/text/GlyphAtlasRegistry.h"

#include "engine/render/Texture2D.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCharMap.h"

#include "TextTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using engine::FontAtlas;
using engine::GlyphAtlasRegistry;
using Collection = engine::Font::GlyphCollection;

namespace {

class GlyphAtlasRegistryTest : public text_testing::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The 64 by 32 image divides evenly into the cell sizes used below: 8, 16 and 32.
        write("grid.tga", text_testing::whiteImage(64, 32));
        write("font.fnt", "common lineHeight=16\npage id=0 file=\"grid.tga\"\nchar id=65 x=10 width=6 height=8\n");
    }

    void TearDown() override
    {
        // The atlases go before the base fixture is torn down. A false result here means that a
        // test gave back a reference it had also passed to hold().
        for (FontAtlas* atlas : held)
            EXPECT_TRUE(GlyphAtlasRegistry::releaseFontAtlas(atlas));
        TextFixture::TearDown();
    }

    // A reference from the registry, given back at the end of the test.
    FontAtlas* hold(FontAtlas* atlas)
    {
        // Null is left out because releasing it returns false, which would fail the teardown.
        if (atlas)
            held.push_back(atlas);
        return atlas;
    }

    // One entry for each reference, so an atlas requested twice is listed twice and released
    // twice.
    std::vector<FontAtlas*> held;
};

// The mark "df" before the size keeps a distance-field atlas apart from a plain one of the same
// file and size.
TEST(GlyphAtlasRegistryKeyTest, ComposedNames)
{
    struct Case {
        Collection glyphs;
        bool distanceField;
        int size;
        const char* expected;
    };
    for (const Case& test : {Case{Collection::DYNAMIC, false, 20, "f.ttf_DYNAMIC_20"},
                             Case{Collection::NEHE, false, 12, "f.ttf_NEHE_12"},
                             Case{Collection::ASCII, true, 50, "f.ttf_ASCII_df50"},
                             Case{Collection::CUSTOM, false, 0, "f.ttf_CUSTOM_0"}}) {
        EXPECT_EQ(GlyphAtlasRegistry::composeAtlasKey("f.ttf", test.size, test.glyphs, test.distanceField),
                  test.expected);
    }
}

TEST_F(GlyphAtlasRegistryTest, OneAtlasWhileItIsHeldAndANewOneAfterwards)
{
    FontAtlas* first = GlyphAtlasRegistry::getFNTAtlas("font.fnt");
    ASSERT_NE(first, nullptr);
    FontAtlas* second = GlyphAtlasRegistry::getFNTAtlas("font.fnt");
    EXPECT_EQ(second, first);
    // Two requests make exactly two references: the registry adds none of its own, so the callers
    // alone decide how long the atlas lives.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // A new atlas may be given the address of the old one, so the id is compared later and not the
    // pointer.
    const unsigned id = first->getObjectId();
    EXPECT_TRUE(GlyphAtlasRegistry::releaseFontAtlas(second));
    EXPECT_TRUE(GlyphAtlasRegistry::releaseFontAtlas(first));

    FontAtlas* again = hold(GlyphAtlasRegistry::getFNTAtlas("font.fnt"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getObjectId(), id);
    EXPECT_EQ(again->getReferenceCount(), 1u);
}

TEST_F(GlyphAtlasRegistryTest, WhatChangesTheAtlasIsPartOfItsName)
{
    FontAtlas* plain = hold(GlyphAtlasRegistry::getFNTAtlas("font.fnt"));
    FontAtlas* offset = hold(GlyphAtlasRegistry::getFNTAtlas("font.fnt", engine::Point(2, 0)));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_NE(plain, offset);
    engine::AtlasLetter letter;
    ASSERT_TRUE(offset->getLetterDefinition(u'A', letter));
    // The glyph's x of 10 in the description plus the offset of 2.
    EXPECT_EQ(letter.U, 12.0f);

    // One image serves three requests that differ only in cell size or first character; each must
    // have its own atlas.
    FontAtlas* cells16 = hold(GlyphAtlasRegistry::getCharMapAtlasWithFile("grid.tga", 16, 16, '0'));
    FontAtlas* cells8 = hold(GlyphAtlasRegistry::getCharMapAtlasWithFile("grid.tga", 8, 8, '0'));
    FontAtlas* fromA = hold(GlyphAtlasRegistry::getCharMapAtlasWithFile("grid.tga", 16, 16, 'A'));
    ASSERT_NE(cells16, nullptr);
    EXPECT_NE(cells16, cells8);
    EXPECT_NE(cells16, fromA);
    // Repeating the first request exactly finds its atlas, and hold() takes care of the extra
    // reference.
    EXPECT_EQ(hold(GlyphAtlasRegistry::getCharMapAtlasWithFile("grid.tga", 16, 16, '0')), cells16);
}

TEST_F(GlyphAtlasRegistryTest, CharacterMapsFromATextureOrAPropertyList)
{
    FontAtlas* fromFile = hold(GlyphAtlasRegistry::getCharMapAtlasWithFile("grid.tga", 16, 16, '0'));
    ASSERT_NE(fromFile, nullptr);
    engine::Texture2D* texture = fromFile->getTexture(0);
    // The texture is the same one the file request uses, yet the two kinds of request are named
    // apart and do not share an atlas.
    FontAtlas* fromTexture = hold(GlyphAtlasRegistry::getCharMapAtlasWithTexture(texture, 16, 16, '0'));
    ASSERT_NE(fromTexture, nullptr);
    EXPECT_NE(fromTexture, fromFile);
    EXPECT_EQ(hold(GlyphAtlasRegistry::getCharMapAtlasWithTexture(texture, 16, 16, '0')), fromTexture);
    EXPECT_EQ(GlyphAtlasRegistry::getCharMapAtlasWithTexture(nullptr, 16, 16, '0'), nullptr);

    engine::ValueMap list;
    list["textureFilename"] = engine::Value("grid.tga");
    list["itemWidth"] = engine::Value(32);
    list["itemHeight"] = engine::Value(32);
    list["firstChar"] = engine::Value('a');
    write("grid.plist", "");
    ASSERT_TRUE(files->writeDictionaryToFile(list, folder.file("grid.plist")));
    FontAtlas* fromList = hold(GlyphAtlasRegistry::getCharMapAtlasWithPlist("grid.plist"));
    ASSERT_NE(fromList, nullptr);
    EXPECT_EQ(hold(GlyphAtlasRegistry::getCharMapAtlasWithPlist("grid.plist")), fromList);
    engine::AtlasLetter letter;
    // Cells of 32 pixels divide the image into two, for 'a' and 'b', so 'c' has no letter.
    EXPECT_TRUE(fromList->getLetterDefinition(u'b', letter));
    EXPECT_FALSE(fromList->getLetterDefinition(u'c', letter));
}

TEST_F(GlyphAtlasRegistryTest, FailuresStoreNothing)
{
    // This name has no file yet. The request is repeated after the file is written, and a stored
    // failure would make it return null again.
    EXPECT_EQ(GlyphAtlasRegistry::getFNTAtlas("late.fnt"), nullptr);
    EXPECT_EQ(GlyphAtlasRegistry::getCharMapAtlasWithFile("grid.tga", 0, 16, '0'), nullptr);
    write("late.fnt", "common lineHeight=16\npage id=0 file=\"grid.tga\"\nchar id=65 width=1\n");
    EXPECT_NE(hold(GlyphAtlasRegistry::getFNTAtlas("late.fnt")), nullptr) << "the failed request left no entry";
}

TEST_F(GlyphAtlasRegistryTest, ReleasesOnlyWhatItHolds)
{
    EXPECT_FALSE(GlyphAtlasRegistry::releaseFontAtlas(nullptr));
    // This atlas is made by the font directly and never entered in the registry, so the test owns
    // its single reference and must release it itself.
    engine::FontCharMap* font = engine::FontCharMap::createWithFile("grid.tga", 16, 16, '0');
    ASSERT_NE(font, nullptr);
    FontAtlas* stranger = font->createFontAtlas();
    ASSERT_NE(stranger, nullptr);
    EXPECT_FALSE(GlyphAtlasRegistry::releaseFontAtlas(stranger));
    EXPECT_EQ(stranger->getReferenceCount(), 1u) << "nothing released";
    stranger->release();
}

TEST_F(GlyphAtlasRegistryTest, AnAtlasReleasedDirectlyLeavesNoEntry)
{
    FontAtlas* atlas = GlyphAtlasRegistry::getFNTAtlas("font.fnt");
    ASSERT_NE(atlas, nullptr);
    const unsigned id = atlas->getObjectId();
    // This was the last reference, so the atlas is destroyed without the registry being called.
    // Its entry must go with it, or the next request would return a dangling pointer.
    atlas->release(); // not through the registry
    FontAtlas* fresh = hold(GlyphAtlasRegistry::getFNTAtlas("font.fnt"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->getObjectId(), id);
    EXPECT_EQ(fresh->getReferenceCount(), 1u);
}

} // namespace
