// The generated bitmap font, read the way the engine reads a text font
// description: lines recognised by their beginning, each value found by its key.
#include "../AssetFiles.h"
#include "../PngImage.h"
#include "GameTexts.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Every field starts at 0, so a key missing from a line reads as 0. The types must match the
// sscanf patterns used to fill them: %u for the id, %f for the rectangle, %hd for the shorts.
struct CharDefinition {
    unsigned id = 0;
    float x = 0, y = 0, width = 0, height = 0;
    short xOffset = 0, yOffset = 0, xAdvance = 0;
};

// The characters are keyed by id, so a second line for the same id replaces the first. Kerning
// pairs are counted, not kept.
struct FontDescription {
    int lineHeight = 0;
    std::string page;
    std::map<unsigned, CharDefinition> chars;
    int kerningPairs = 0;
};

// The piece from `key` up to the next space, scanned with `pattern`; the field stays as it was without the key.
template <typename T>
void readValue(const std::string& line, const std::string& key, const char* pattern, T& value)
{
    // The first match counts: in "char id=65 x=30 y=4" the key "x=" cuts out "x=30". For the last
    // value on a line no space follows, and the oversized length makes substr run to the line's
    // end.
    size_t at = line.find(key);
    if (at != std::string::npos)
        std::sscanf(line.substr(at, line.find(' ', at) - at).c_str(), pattern, &value);
}

// Goes line by line and picks a branch by the line's opening words; a line that fits no branch is
// passed over. The branch for "chars c" has to stand before the one for "char", which is a prefix
// of it: otherwise the count line would be stored as a character with id 0.
FontDescription parseDescription(const std::string& text)
{
    FontDescription font;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("common lineHeight", 0) == 0) {
            readValue(line, "lineHeight=", "lineHeight=%d", font.lineHeight);
        } else if (line.rfind("page id", 0) == 0) {
            // The name is what stands between the first two quotes: file="kana_0.dat" gives
            // kana_0.dat.
            size_t open = line.find('"');
            font.page = line.substr(open + 1, line.find('"', open + 1) - open - 1);
        } else if (line.rfind("chars c", 0) == 0) {
        } else if (line.rfind("char", 0) == 0) {
            CharDefinition definition;
            readValue(line, "id=", "id=%u", definition.id);
            readValue(line, "x=", "x=%f", definition.x);
            readValue(line, "y=", "y=%f", definition.y);
            readValue(line, "width=", "width=%f", definition.width);
            readValue(line, "height=", "height=%f", definition.height);
            readValue(line, "xoffset=", "xoffset=%hd", definition.xOffset);
            readValue(line, "yoffset=", "yoffset=%hd", definition.yOffset);
            readValue(line, "xadvance=", "xadvance=%hd", definition.xAdvance);
            font.chars[definition.id] = definition;
        } else if (line.rfind("kerning first", 0) == 0) {
            ++font.kerningPairs;
        }
    }
    return font;
}

class BitmapFontAssetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string description = asset_files::readAsset("Texture", "kana.dat");
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on with an
        // empty description.
        ASSERT_FALSE(description.empty()) << "the build makes Texture/kana.dat";
        font = parseDescription(description);
    }

    // Parsed afresh for each test, so an entry that operator[] adds in one test is not seen by
    // another.
    FontDescription font;
};

TEST_F(BitmapFontAssetTest, DescribesOnePageNamedKana0WithALineHeight)
{
    EXPECT_EQ(font.page, "kana_0.dat");
    EXPECT_GE(font.lineHeight, 16);
    EXPECT_LE(font.lineHeight, 26);
    EXPECT_GT(font.chars.size(), 95u);
}

// Ties the description to the picture: a rectangle must lie within the page, contain at least one
// pixel that is not fully transparent, and advance the pen.
TEST_F(BitmapFontAssetTest, PageHoldsAPictureInsideEveryGlyphRectangle)
{
    testing_support::PngImage page;
    ASSERT_TRUE(testing_support::decodePng(asset_files::readAsset("Texture", "kana_0.dat"), page));
    for (const auto& [id, glyph] : font.chars) {
        SCOPED_TRACE("character " + std::to_string(id));
        // These two stop the test before the loops below could read pixels past the page's right
        // or bottom edge.
        ASSERT_LE(glyph.x + glyph.width, page.width);
        ASSERT_LE(glyph.y + glyph.height, page.height);
        bool inked = false;
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x)
                inked = inked || page.alpha(static_cast<int>(glyph.x) + x, static_cast<int>(glyph.y) + y) > 0;
        }
        // With width 0 the inner loop never runs and inked stays false, which is what a blank
        // glyph such as the space must give.
        EXPECT_EQ(inked, glyph.width > 0) << "a glyph with a rectangle shows something, a blank one has none";
        EXPECT_GT(glyph.xAdvance, 0);
    }
}

// The texts are light letters over bright boards and light windows: each one
// carries a dark edge on the page, so that nowhere does a light pixel of a
// letter meet the transparent page (or its rectangle's border) directly.
TEST_F(BitmapFontAssetTest, EveryLetterIsLightInsideADarkEdge)
{
    testing_support::PngImage page;
    ASSERT_TRUE(testing_support::decodePng(asset_files::readAsset("Texture", "kana_0.dat"), page));
    for (const auto& [id, glyph] : font.chars) {
        // A blank glyph has no letter to be light and no edge to be dark.
        if (glyph.width == 0)
            continue;
        SCOPED_TRACE("character " + std::to_string(id));
        const int left = static_cast<int>(glyph.x), top = static_cast<int>(glyph.y);
        // Right and bottom are the last pixels inside: x 10 with width 5 covers 10 to 14.
        const int right = left + static_cast<int>(glyph.width) - 1, bottom = top + static_cast<int>(glyph.height) - 1;
        ASSERT_LE(right, page.width - 1);
        ASSERT_LE(bottom, page.height - 1);
        int light = 0, dark = 0, exposed = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                // Pixels between the two classes, such as an opaque one of luma 100, count as
                // neither dark nor light.
                if (page.alpha(x, y) > 200 && page.luma(x, y) < 80)
                    ++dark;
                if (page.alpha(x, y) < 128 || page.luma(x, y) < 128)
                    continue;
                ++light;
                // Looks at the pixel and its eight neighbours; the pixel itself can't count,
                // having passed the alpha test above.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The bounds come first so that alpha is not asked for a pixel of the
                        // neighbouring glyph or off the page. What is counted is neighbours, not
                        // light pixels: one light pixel in a corner of the rectangle adds at least
                        // 5.
                        if (nx < left || nx > right || ny < top || ny > bottom || page.alpha(nx, ny) < 128)
                            ++exposed;
                    }
            }
        }
        EXPECT_GT(light, 0) << "the letter itself is light";
        // Integer division: 30 light pixels ask for more than 7 dark ones.
        EXPECT_GT(dark, light / 4) << "an opaque dark edge";
        EXPECT_EQ(exposed, 0) << "light pixels next to the page or the rectangle's border";
    }
}

// The texts are gathered anew from the source tree, so a character newly used in a text fails here
// until the font has it, and the message names where it was found.
TEST_F(BitmapFontAssetTest, HasAGlyphForEveryCharacterOfTheGameTexts)
{
    TextCollector texts = testing_support::collectGameTexts();
    for (const auto& [code, where] : texts.characters())
        EXPECT_EQ(font.chars.count(code), 1u) << "U+" << std::hex << static_cast<unsigned>(code) << " of " << where;
    // Required whether or not a text uses them at present.
    for (char32_t code : {U'\t', U' ', U'~', U'\uFF5E', U'\u3000', U'\u3042', U'\u30F3'})
        EXPECT_EQ(font.chars.count(code), 1u) << "U+" << std::hex << static_cast<unsigned>(code);
}

TEST_F(BitmapFontAssetTest, TabStepsOneFullWidthCharacterSoThatStaffDetailsLineUp)
{
    // Checked first because operator[] would add a missing tab with an advance of 0 instead of
    // failing.
    ASSERT_EQ(font.chars.count('\t'), 1u);
    EXPECT_EQ(font.chars['\t'].xAdvance, font.chars[0x3000].xAdvance);
    // If A advances 9, the kana must advance 18, so two half-width characters fill one full-width
    // column.
    EXPECT_EQ(font.chars['A'].xAdvance * 2, font.chars[0x3042].xAdvance) << "half-width ASCII, full-width kana";
}

} // namespace
