/*
 * Checks how sprite sheets become named frames in the shared frame cache. Most tests write a small
 * property list and an image into a temporary folder, load the sheet by name and then look frames
 * up. They cover the four supported formats, aliases, clashing names, repeated loads, the search
 * for the texture and failures that must leave no trace. State lives in the cache singleton and
 * persists between loads within a test, so loops either use fresh names or destroy the cache after
 * each case. The last test loads a sheet from the build's assets instead of a written one.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include "SpriteSheetFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using sheet_testing::LogCapture;

namespace {

/// A sheet of `frames` in `format` on `texture`.
ValueMap sheetOf(int format, const ValueMap& frames, const std::string& texture = "")
{
    // The textureFileName key is written even if the caller names no texture. A sheet with no
    // metadata at all has to be built by hand, as the texture path test does.
    const ValueMap metadata{{"format", Value(format)}, {"textureFileName", Value(texture)}};
    return ValueMap{{"frames", Value(frames)}, {"metadata", Value(metadata)}};
}

/// A format 2 frame dictionary.
ValueMap frame2(const std::string& rect, bool rotated = false)
{
    // Offset and source size are fixed, so a frame built here is expected to have offset (0, 0)
    // and untrimmed size 8 by 8, whatever its rectangle.
    return ValueMap{{"frame", Value(rect)}, {"offset", Value("{0,0}")}, {"rotated", Value(rotated)},
                    {"sourceSize", Value("{8,8}")}};
}

class SpriteFrameCacheTest : public sheet_testing::SpriteSheetFixture {
protected:
    // Fetches the instance on every call instead of storing it, because some tests destroy the
    // singleton and go on with a new one.
    SpriteFrameCache* cache() const { return SpriteFrameCache::getInstance(); }

    /// The cached texture loaded from `name` in the folder, or null.
    Texture2D* textureOf(const std::string& name) const
    {
        // Textures are cached under their full path in the folder, not under the short name that
        // the sheet gives.
        return Director::getInstance()->getTextureCache()->getTextureForKey(folder.file(name));
    }

    /// Write a one-frame format 2 sheet `name` on the texture "t.png".
    void writeOneFrameSheet(const std::string& name, const std::string& frameName,
                            const std::string& rect = "{{0,0},{2,2}}") const
    {
        writeSheet(name, sheetOf(2, ValueMap{{frameName, Value(frame2(rect))}}, "t.png"));
    }
};

// The values a frame should hold, in pixels, as expectFrame compares them.
struct Expected {
    Rect rect;
    bool rotated;
    Point offset;
    Size untrimmedSize;
};

void expectFrame(const SpriteFrame* frame, const Expected& expected)
{
    // A fatal assertion leaves only this helper, not the test that called it. Callers that go on
    // to use the frame must check it for null themselves.
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().isNearlyEqual(expected.rect));
    EXPECT_EQ(frame->isRotated(), expected.rotated);
    EXPECT_EQ(frame->getOffsetInPixels(), expected.offset);
    EXPECT_EQ(frame->getUntrimmedSizeInPixels(), expected.untrimmedSize);
}

TEST_F(SpriteFrameCacheTest, EachFormatReadsItsOwnKeys)
{
    // The cases share one frame cache and one texture. Each frame entry is laid out with the keys
    // of its own format, and the expected values show which of them count: format 1 drops the
    // rotated flag that format 2 obeys, and format 3 takes (7, 9) from textureRect but its size, 5
    // by 6, from spriteSize, ignoring the 99 by 99.
    const struct {
        const char* what;
        int format;
        ValueMap frame;
        Expected expected;
    } cases[] = {
        {"format 0, negative original size made positive", 0,
         ValueMap{{"x", Value(1.5f)}, {"y", Value(2)}, {"width", Value(30)}, {"height", Value(20)},
                  {"offsetX", Value(-1)}, {"offsetY", Value(3)}, {"originalWidth", Value(-40)},
                  {"originalHeight", Value(24)}},
         {Rect(1.5f, 2, 30, 20), false, Point(-1, 3), Size(40, 24)}},
        {"format 1 ignores rotated", 1,
         ValueMap{{"frame", Value("{{4,6},{10,12}}")}, {"offset", Value("{1,-2}")},
                  {"sourceSize", Value("{14,16}")}, {"rotated", Value(true)}},
         {Rect(4, 6, 10, 12), false, Point(1, -2), Size(14, 16)}},
        {"format 2 honours rotated", 2, frame2("{{4,6},{10,12}}", true),
         {Rect(4, 6, 10, 12), true, Point(0, 0), Size(8, 8)}},
        {"format 3 takes the origin of textureRect and the size of spriteSize", 3,
         ValueMap{{"textureRect", Value("{{7,9},{99,99}}")}, {"spriteSize", Value("{5,6}")},
                  {"spriteOffset", Value("{2,1}")}, {"spriteSourceSize", Value("{8,9}")},
                  {"textureRotated", Value(true)}},
         {Rect(7, 9, 5, 6), true, Point(2, 1), Size(8, 9)}},
        {"missing keys read as zero and not rotated", 2, ValueMap{}, {Rect(), false, Point(), Size()}},
        {"missing keys read as zero and not rotated in format 3", 3, ValueMap{{"aliases", Value(ValueVector())}},
         {Rect(), false, Point(), Size()}},
    };
    writeImage("t.png");
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Frame and sheet names must differ from case to case: a sheet is read once per name and
        // the first frame under a name wins, so a repeated name would test the first case again.
        const std::string name = "frame" + std::to_string(index);
        const std::string sheet = "sheet" + std::to_string(index++) + ".plist";
        writeSheet(sheet, sheetOf(c.format, ValueMap{{name, Value(c.frame)}}, "t.png"));
        cache()->addSpriteFramesWithFile(sheet);
        SpriteFrame* frame = cache()->getSpriteFrameByName(name);
        expectFrame(frame, c.expected);
        // Guards the lines below, since expectFrame reports a null frame but cannot stop this
        // loop.
        if (frame) {
            EXPECT_EQ(frame->getTexture(), textureOf("t.png"));
            EXPECT_EQ(frame->getReferenceCount(), 1u); // only the cache keeps it
        }
    }
}

TEST_F(SpriteFrameCacheTest, AliasesFindTheirFrameAndLaterSheetsMayMoveThem)
{
    // Builds a 2 by 2 frame entry in format 3, where only the aliases vary.
    const auto format3 = [](const ValueVector& aliases) {
        return Value(ValueMap{{"textureRect", Value("{{0,0},{2,2}}")}, {"spriteSize", Value("{2,2}")},
                              {"aliases", Value(ValueVector(aliases))}});
    };
    writeImage("t.png");
    writeSheet("first.plist", sheetOf(3, ValueMap{{"gem", format3({Value("a"), Value("b")})}}, "t.png"));
    writeSheet("second.plist", sheetOf(3, ValueMap{{"coin", format3({Value("b")})}}, "t.png"));

    cache()->addSpriteFramesWithFile("first.plist");
    SpriteFrame* gem = cache()->getSpriteFrameByName("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("a"), gem);
    EXPECT_EQ(cache()->getSpriteFrameByName("b"), gem);
    EXPECT_EQ(cache()->getSpriteFrameByName("c"), nullptr);

    // The second sheet claims alias b for its own frame. Alias b must move to coin, while alias a
    // still leads to gem.
    cache()->addSpriteFramesWithFile("second.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("a"), gem);
    EXPECT_EQ(cache()->getSpriteFrameByName("b"), cache()->getSpriteFrameByName("coin"));
}

TEST_F(SpriteFrameCacheTest, TheFirstSheetsFrameWins)
{
    writeImage("t.png");
    writeOneFrameSheet("first.plist", "gem", "{{0,0},{1,1}}");
    // The two sheets use different rectangles for the same frame name, so the final check can tell
    // whose values survived.
    writeOneFrameSheet("second.plist", "gem", "{{1,1},{1,1}}");
    cache()->addSpriteFramesWithFile("first.plist");
    SpriteFrame* first = cache()->getSpriteFrameByName("gem");
    cache()->addSpriteFramesWithFile("second.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("gem"), first);
    EXPECT_TRUE(first->getRectInPixels().isNearlyEqual(Rect(0, 0, 1, 1)));
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnceUnderTheNameItWasGiven)
{
    writeImage("t.png");
    writeOneFrameSheet("sheet.plist", "gem");
    cache()->addSpriteFramesWithFile("sheet.plist");
    // Overwrites the sheet under the same name with another frame. Because the name is already
    // loaded, the second call must not read the new contents, and coin stays unknown.
    writeOneFrameSheet("sheet.plist", "coin");
    cache()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_NE(cache()->getSpriteFrameByName("gem"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("coin"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TheTexturePathComesFromTheMetadataOrTheSheetsName)
{
    // The path is either the metadata's name, taken relative to the sheet's folder, or the sheet's
    // own name with its last extension replaced by .png. So empty.sheet.plist gives
    // empty.sheet.png, and the dot in dir.v2/inner belongs to a folder and must not be cut at.
    const struct {
        const char* what;
        const char* sheet;
        const char* textureFileName; // "" = none
        bool withMetadata;
        const char* texture;         // where the texture must be found
    } cases[] = {
        {"named, beside the sheet", "sub/named.plist", "art.png", true, "sub/art.png"},
        {"no metadata", "plain.plist", "", false, "plain.png"},
        {"empty name", "empty.sheet.plist", "", true, "empty.sheet.png"},
        {"name without a dot", "nodot", "", false, "nodot.png"},
        {"dot only in a folder name", "dir.v2/inner", "", false, "dir.v2/inner.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Naming the frame after its sheet keeps the cases apart in the shared cache.
        const std::string frameName = std::string("frame of ") + c.sheet;
        const ValueMap frames{{frameName, Value(frame2("{{0,0},{2,2}}"))}};
        ValueMap sheet = sheetOf(2, frames, c.textureFileName);
        if (!c.withMetadata)
            sheet = ValueMap{{"frames", Value(frames)}};
        writeSheet(c.sheet, sheet);
        // The image is written only where the texture is expected, so a wrongly derived path finds
        // no file.
        writeImage(c.texture);
        cache()->addSpriteFramesWithFile(c.sheet);
        SpriteFrame* frame = cache()->getSpriteFrameByName(frameName);
        ASSERT_NE(frame, nullptr);
        // Checked before the comparison, which would also pass if both textures were null.
        EXPECT_NE(textureOf(c.texture), nullptr);
        EXPECT_EQ(frame->getTexture(), textureOf(c.texture));
    }
}

TEST_F(SpriteFrameCacheTest, AFailedSheetAddsNothingAndMayBeTriedAgain)
{
    const struct {
        const char* what;
        const char* sheetText; // null = no file
        const char* logged;
    } cases[] = {
        {"missing sheet", nullptr, "cannot read the sprite sheet"},
        {"not a property list", "frames = gem", "cannot read the sprite sheet"},
        {"missing texture", "", "cannot load the texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sheet = std::string(c.what) + ".plist";
        // Non-empty text is written as it stands, to give a file that does not parse. Text without
        // characters selects a well-formed sheet whose texture does not exist, and null writes no
        // file at all.
        if (c.sheetText && *c.sheetText)
            folder.write(sheet, c.sheetText);
        else if (c.sheetText)
            writeSheet(sheet, sheetOf(2, ValueMap{{"gem", Value(frame2("{{0,0},{2,2}}"))}}, "absent.png"));
        {
            // The capture lasts for this block only, so the retry below logs as usual.
            LogCapture log;
            cache()->addSpriteFramesWithFile(sheet);
            EXPECT_TRUE(log.contains(c.logged));
        }
        EXPECT_EQ(cache()->getSpriteFrameByName("gem"), nullptr);

        writeImage("t.png");
        // Writes a good sheet under the name that has just failed. It loads only if the failure
        // did not mark that name as read.
        writeOneFrameSheet(sheet, "gem");
        cache()->addSpriteFramesWithFile(sheet);
        EXPECT_NE(cache()->getSpriteFrameByName("gem"), nullptr);
        // Drops gem again, or the next case would find it even though its sheet failed.
        SpriteFrameCache::destroyInstance();
    }
}

TEST_F(SpriteFrameCacheTest, UnusableEntriesAddNoFrame)
{
    // Created with new, so the test holds one reference of its own and must release it at the end.
    Texture2D* texture = new Texture2D();
    const ValueMap frames{{"gem", Value(frame2("{{0,0},{2,2}}"))}, {"text", Value("not a frame")}};
    {
        LogCapture log;
        // An unknown format rejects the whole sheet, so even the well-formed gem entry adds
        // nothing.
        cache()->addSpriteFramesWithDictionary(sheetOf(4, frames), texture);
        EXPECT_TRUE(log.contains("format 4 is not supported"));
    }
    EXPECT_EQ(cache()->getSpriteFrameByName("gem"), nullptr);

    LogCapture log;
    // With a supported format only the bad entry is skipped. The gem entry beside it must still
    // become a frame on the texture passed in.
    cache()->addSpriteFramesWithDictionary(sheetOf(2, frames), texture);
    EXPECT_TRUE(log.contains("frame text is not a dictionary"));
    EXPECT_EQ(cache()->getSpriteFrameByName("text"), nullptr);
    ASSERT_NE(cache()->getSpriteFrameByName("gem"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("gem")->getTexture(), texture);

    // Destroying the cache must free its frames, and with them their hold on the texture, leaving
    // just the test's own reference.
    SpriteFrameCache::destroyInstance();
    EXPECT_EQ(texture->getReferenceCount(), 1u); // the frames gave theirs back
    texture->release();
}

// The game's own sheet, as the asset tools generate and encipher it.
TEST_F(SpriteFrameCacheTest, LoadsTheGamesGeneratedSheet)
{
    // The search path, extension and key are set before the load, so that the sheet and its
    // texture are looked up and read with them.
    files->setSearchPaths({std::string(ZV_BINARY_DIR) + "/assets/Texture"});
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    cache()->addSpriteFramesWithFile("tp_sprites.dat");

    Texture2D* sheetTexture = Director::getInstance()->getTextureCache()->getTextureForKey("sprites.dat");
    ASSERT_NE(sheetTexture, nullptr);
    for (const char* name : {"gummle0.png", "cocoa00.png"}) {
        SCOPED_TRACE(name);
        SpriteFrame* frame = cache()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), sheetTexture);
        const Rect& rect = frame->getRectInPixels();
        EXPECT_GT(rect.size.width, 0.0f);
        // Each frame must lie within the texture's pixel size, which would fail if the sheet and
        // the image did not belong together.
        EXPECT_LE(rect.getRight(), static_cast<float>(sheetTexture->getPixelsWide()));
        EXPECT_LE(rect.getTop(), static_cast<float>(sheetTexture->getPixelsHigh()));
    }
}

} // namespace
