/*
 * Checks the packed sprite sheet: the property list that places the frames, and the PNG that holds
 * their pixels. For each fixture test, SetUp() parses the list into a Sheet through readSheet()
 * and readFrame() and reads the image's size. The tests then compare the frames with the image
 * bounds, with each other and with the names and sizes the game expects. One test also decodes the
 * pixels to judge a colour, and the logo has a test of its own without the fixture.
 */
#include "AssetFiles.h"
#include "PngImage.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace asset_files;

namespace {

// The offset and source size stay as text, because the tests compare them with the exact spelling
// in the property list.
struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    std::string offset, sourceSize;
};

// The format starts at -1, so a sheet that was never read cannot pass for format 2. Frames are
// keyed by name; a repeated name keeps the last entry.
struct Sheet {
    int format = -1;
    std::string textureFileName;
    std::map<std::string, Frame> frames;
};

// A small reader of the property list, enough to check what the packer wrote
// against what the game's frame cache expects of format 2.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const std::string& key)
{
    // A property list dictionary is a flat run of siblings, each key followed by its value, so the
    // value is the element right after the matching key.
    for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key"))
        if (k->GetText() && key == k->GetText())
            return k->NextSiblingElement();
    return nullptr;
}

// A null or empty element gives an empty string, so a lookup that found nothing can be passed
// straight in.
std::string textOf(const tinyxml2::XMLElement* element)
{
    return element && element->GetText() ? element->GetText() : "";
}

bool readFrame(const tinyxml2::XMLElement* dict, Frame& frame)
{
    const std::string rect = textOf(valueOf(dict, "frame"));
    // "{{2,4},{32,16}}" gives x 2, y 4, width 32 and height 16. Fewer than four numbers, or a
    // missing rectangle, refuses the frame.
    if (std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &frame.x, &frame.y, &frame.width, &frame.height) != 4)
        return false;
    // A property list writes a boolean as an element named true or false, so the name is compared,
    // not the text. A missing entry counts as unrotated.
    const tinyxml2::XMLElement* rotated = valueOf(dict, "rotated");
    frame.rotated = rotated && std::string(rotated->Name()) == "true";
    frame.offset = textOf(valueOf(dict, "offset"));
    frame.sourceSize = textOf(valueOf(dict, "sourceSize"));
    return true;
}

// Fills `sheet` as it goes, so after a false result it may hold part of the data. The strings are
// copied out, because the elements belong to the local document and end with it.
bool readSheet(const std::string& xml, Sheet& sheet)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* plist = document.FirstChildElement("plist");
    const tinyxml2::XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    const tinyxml2::XMLElement* metadata = root ? valueOf(root, "metadata") : nullptr;
    const tinyxml2::XMLElement* frames = root ? valueOf(root, "frames") : nullptr;
    if (!metadata || !frames)
        return false;
    // A format that is missing or not a number becomes 0, which the metadata test then refuses.
    sheet.format = std::atoi(textOf(valueOf(metadata, "format")).c_str());
    sheet.textureFileName = textOf(valueOf(metadata, "textureFileName"));
    for (const tinyxml2::XMLElement* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        Frame frame;
        if (!readFrame(k->NextSiblingElement("dict"), frame))
            return false;
        sheet.frames[textOf(k)] = frame;
    }
    return true;
}

// The pattern takes one integer, and counting starts at 0: "cocoa%02d.png" with 32 gives
// cocoa00.png to cocoa31.png.
std::vector<std::string> numbered(const char* pattern, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        names.push_back(name);
    }
    return names;
}

// Every frame name the game sets, as the game spells it.
std::vector<std::string> gameFrameNames()
{
    std::vector<std::string> names = {
        "block.png", "cell0.png", "cell1.png", "gem0.png", "gem1.png", "seal0.png", "seal1.png", "ice.png",
        "net.png", "ef_star.png", "bg.png", "cursor.png", "window.png", "scrollbar.png", "scrollbar_back.png",
        "slider_back.png", "slider.png", "thumb_up.png", "thumb_down.png", "title0.png", "title1.png",
        "mark_clear.png", "mark_new.png", "icon_thunder.png", "icon_storm.png", "icon_fire.png",
    };
    // Ten buttons in two states add 20 names, such as btn_ok_up.png.
    for (const char* button : {"ok", "cancel", "left", "right", "quest", "equip", "config", "top", "end", "dump"})
        for (const char* state : {"up", "down"})
            names.push_back(std::string("btn_") + button + "_" + state + ".png");
    for (const auto& run : {numbered("gummle%d.png", 10), numbered("cocoa%02d.png", 32),
                            numbered("exprosion%d.png", 8), numbered("ef_thunder%d.png", 4),
                            numbered("ef_storm%d.png", 8), numbered("ef_fire%d.png", 8), numbered("%d.png", 10)})
        names.insert(names.end(), run.begin(), run.end());
    return names;
}

class SpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are ASSERTs so that a test body does not run on a half-read sheet.
        ASSERT_TRUE(readSheet(readAsset("Texture", "tp_sprites.dat"), sheet)) << "tp_sprites.dat reads as a plist";
        ASSERT_TRUE(pngSize(readAsset("Texture", "sprites.dat"), imageWidth, imageHeight)) << "sprites.dat is a PNG";
    }

    // An unknown name gives a shared empty frame of size 0 × 0, so a size check fails with the
    // frame's name. It is static because a reference to it is returned.
    const Frame& frame(const std::string& name)
    {
        static const Frame none;
        auto found = sheet.frames.find(name);
        return found == sheet.frames.end() ? none : found->second;
    }

    Sheet sheet;
    int imageWidth = 0, imageHeight = 0;
};

TEST_F(SpriteSheetTest, MetadataNamesTheTextureAndAFormatTheCacheReads)
{
    EXPECT_EQ(sheet.format, 2);
    EXPECT_EQ(sheet.textureFileName, "sprites.dat");
}

TEST_F(SpriteSheetTest, FramesAreUnrotatedUntrimmedAndInsideTheImage)
{
    ASSERT_FALSE(sheet.frames.empty());
    for (const auto& [name, f] : sheet.frames) {
        EXPECT_FALSE(f.rotated) << name;
        EXPECT_EQ(f.offset, "{0,0}") << name;
        // A source size equal to the packed size means nothing was trimmed: a 32 × 32 frame must
        // say "{32,32}".
        EXPECT_EQ(f.sourceSize, "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}") << name;
        EXPECT_GT(f.width, 0) << name;
        EXPECT_GT(f.height, 0) << name;
        EXPECT_GE(f.x, 0) << name;
        EXPECT_GE(f.y, 0) << name;
        // The right and bottom edges are exclusive, so a frame may end exactly at the image's
        // border.
        EXPECT_LE(f.x + f.width, imageWidth) << name;
        EXPECT_LE(f.y + f.height, imageHeight) << name;
    }
}

TEST_F(SpriteSheetTest, NoTwoFramesOverlap)
{
    // Copied into a vector so that the inner loop can start after `a` and compare each pair once.
    std::vector<std::pair<std::string, Frame>> frames(sheet.frames.begin(), sheet.frames.end());
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b) {
            const Frame& p = frames[a].second;
            const Frame& q = frames[b].second;
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Frames that touch pass: x 0 with width 32 ends at 32, where a neighbour at x
            // 32 begins.
            const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y
                || q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << frames[a].first << " overlaps " << frames[b].first;
        }
}

TEST_F(SpriteSheetTest, EveryFrameTheGameUsesIsThere)
{
    for (const std::string& name : gameFrameNames())
        EXPECT_EQ(sheet.frames.count(name), 1u) << name << " is missing";
}

TEST_F(SpriteSheetTest, FramesHaveTheSizesTheScreensLayOut)
{
    const struct {
        std::vector<std::string> names;
        int width, height;
    } groups[] = {
        {{"block.png", "cell0.png", "cell1.png", "gem0.png", "gem1.png", "seal0.png", "seal1.png", "ice.png",
          "net.png"}, 32, 32},
        {numbered("gummle%d.png", 10), 32, 32},
        {numbered("cocoa%02d.png", 32), 64, 64},
        {numbered("%d.png", 10), 10, 16},
        {{"bg.png"}, 64, 64},
    };
    for (const auto& group : groups)
        for (const std::string& name : group.names) {
            EXPECT_EQ(frame(name).width, group.width) << name;
            EXPECT_EQ(frame(name).height, group.height) << name;
        }
    EXPECT_EQ(frame("scrollbar.png").width, 12);
    EXPECT_EQ(frame("scrollbar_back.png").width, 12);
    // A window frame larger than its smallest use would distort its corners.
    EXPECT_LE(frame("window.png").height, 48);
}

// The equipment list tints the equipped staff's window (255, 255, 128): the
// tint multiplies, so on a dark panel it only dims it. The panel must be light
// enough that the tinted one is a clear yellow: light, with its blue well below
// its red and green.
TEST_F(SpriteSheetTest, TheWindowsPanelTurnsIntoALightYellowUnderTheEquippedTint)
{
    testing_support::PngImage image;
    ASSERT_TRUE(testing_support::decodePng(readAsset("Texture", "sprites.dat"), image));
    const Frame& window = frame("window.png");
    // Without this guard a missing frame would send the lookup below to the pixel at (0, 0) of the
    // sheet.
    ASSERT_GT(window.width, 0);
    // The middle, which the nine slices stretch over most of a window.
    const unsigned char* panel = image.pixel(window.x + window.width / 2, window.y + window.height / 2);
    EXPECT_GT(panel[3], 200) << "an opaque panel";
    // The tint's 255 leaves red and green as they are, and its 128 about halves blue. A panel of
    // (230, 230, 230) becomes about (230, 230, 115): luma 222 passes the limit of 180, and the gap
    // of 115 passes the limit of 60.
    const double red = panel[0], green = panel[1], blue = panel[2] * 128.0 / 255.0;
    const double tintedLuma = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
    EXPECT_GE(tintedLuma, 180) << "the tinted panel is light";
    EXPECT_GE(std::min(red, green) - blue, 60) << "and yellow";
}

// If both states of a button were missing they would compare equal at size 0;
// EveryFrameTheGameUsesIsThere is the test that reports that.
TEST_F(SpriteSheetTest, EachButtonHasItsTwoStatesAtOneSize)
{
    for (const char* button : {"ok", "cancel", "left", "right", "quest", "equip", "config", "top", "end", "dump"}) {
        const Frame& up = frame(std::string("btn_") + button + "_up.png");
        const Frame& down = frame(std::string("btn_") + button + "_down.png");
        EXPECT_EQ(up.width, down.width) << button;
        EXPECT_EQ(up.height, down.height) << button;
    }
}

// Only upper bounds are set, so a smaller logo passes as well.
TEST(LogoTest, IsAPngOfSplashSize)
{
    int width = 0, height = 0;
    ASSERT_TRUE(pngSize(readAsset("Texture", "logo.dat"), width, height));
    EXPECT_LE(width, 512);
    EXPECT_LE(height, 320);
}

} // namespace
