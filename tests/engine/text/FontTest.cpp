/*
 * Checks what derived fonts inherit from Font: the glyph collection texts, the UTF-16 helpers and
 * the pairwise kerning array. PlainFont supplies the two required operations with no atlas and a
 * kerning computed from the character codes, so expected amounts can be worked out by hand. Each
 * test makes its font with new and gives that one reference back with release() at its end.
 */
#include "engine/text/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using engine::Font;
using Collection = engine::Font::GlyphCollection;

namespace {

// The base's own behaviour, under the two operations every font must give.
class PlainFont : public Font {
public:
    engine::FontAtlas* createFontAtlas() override { return nullptr; }
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const char16_t* text, int& outNumLetters) const override
    {
        // The difference changes sign when the pair is swapped, so a wrong order cannot go
        // unnoticed.
        return kerningForPairs(text, outNumLetters, [](char16_t first, char16_t second) { return first - second; });
    }
};

// Characters of UTF-8 text.
size_t characterCount(const char* text)
{
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a three-byte kana counts once.
    for (; *text; ++text)
        count += (static_cast<unsigned char>(*text) & 0xC0) != 0x80;
    return count;
}

TEST(FontTest, StartsWithTheAsciiCollection)
{
    // The font counts its references and is destroyed by release(), so it must live on the heap.
    PlainFont& font = *new PlainFont();
    EXPECT_EQ(font.getGlyphCollection(), Collection::ASCII);
    EXPECT_EQ(font.getFontMaxHeight(), 0);
    font.release();
}

TEST(FontTest, GlyphCollectionTexts)
{
    struct Case {
        Collection type;
        const char* custom;
        const char* expected; // null: no text
        size_t characters;
        size_t bytes;
    };
    // The 189 ASCII characters are 95 of one byte and 94 of two, 95 + 188 = 283 bytes. Custom text
    // is used by CUSTOM and DYNAMIC but ignored by NEHE.
    const std::vector<Case> cases = {
        {Collection::NEHE, nullptr, "!\"#", 95, 95},
        {Collection::ASCII, nullptr, "\"!#", 189, 283},
        {Collection::DYNAMIC, nullptr, nullptr, 0, 0},
        {Collection::CUSTOM, nullptr, nullptr, 0, 0},
        {Collection::CUSTOM, "あいう", "あいう", 3, 9},
        {Collection::DYNAMIC, "xy", "xy", 2, 2},
        {Collection::NEHE, "ignored", "!\"#", 95, 95},
    };
    PlainFont& font = *new PlainFont();
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.type));
        font.setCurrentGlyphCollection(test.type, test.custom);
        const char* text = font.getCurrentGlyphCollection();
        // A null text must be caught before std::string and strlen read it.
        if (!test.expected) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text).substr(0, std::strlen(test.expected)), test.expected);
        EXPECT_EQ(characterCount(text), test.characters);
        EXPECT_EQ(std::strlen(text), test.bytes);
    }
    // The last case left NEHE selected, so the collection is set again.
    font.setCurrentGlyphCollection(Collection::ASCII);
    const std::string ascii = font.getCurrentGlyphCollection();
    EXPECT_EQ(ascii.substr(ascii.size() - 3), "\xC3\xBE ") << "ends with U+00FE and a space";
    // The 94 characters from '!' to '~' fill bytes 0 to 93.
    EXPECT_EQ(ascii.substr(94, 2), "\xC2\xA1") << "U+00A1 follows '~'";
    font.release();
}

TEST(FontTest, Utf16Helpers)
{
    PlainFont& font = *new PlainFont();
    int units = -1;
    // The four escaped bytes are U+1F600, which becomes the units D83D DE00.
    std::unique_ptr<char16_t[]> text = font.getUTF16Text("aあ\xF0\x9F\x98\x80", units);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(units, 4) << "a surrogate pair is two units";
    EXPECT_EQ(font.getUTF16TextLength(text.get()), 4);
    EXPECT_EQ(font.getUTF16TextLength(nullptr), 0);

    struct Range {
        int first, last;
        const char16_t* expected; // null: refused
    };
    // Both ends are included: 0..1 gives two units. The first must be less than the last, so 1..1
    // is refused, and 4 lies past the final unit, 3.
    for (const Range& range : std::vector<Range>{{0, 1, u"aあ"}, {1, 3, u"あ\xD83D\xDE00"}, {1, 1, nullptr},
                                                 {-1, 1, nullptr}, {2, 4, nullptr}, {3, 2, nullptr}}) {
        SCOPED_TRACE(std::to_string(range.first) + ".." + std::to_string(range.last));
        std::unique_ptr<char16_t[]> part = font.getUTF16Substring(text.get(), range.first, range.last);
        if (!range.expected) {
            EXPECT_EQ(part, nullptr);
            continue;
        }
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(std::u16string(part.get()), range.expected);
    }
    font.release();
}

TEST(FontTest, KerningArrayStartsWithZeroThenFollowsPairs)
{
    PlainFont& font = *new PlainFont();
    int count = -1;
    std::unique_ptr<int[]> amounts = font.getHorizontalKerningForTextUTF16(u"adb", count);
    ASSERT_EQ(count, 3);
    // The codes give 97 - 100 = -3 and 100 - 98 = 2.
    EXPECT_EQ(std::vector<int>(amounts.get(), amounts.get() + 3), (std::vector<int>{0, 'a' - 'd', 'd' - 'b'}));
    EXPECT_EQ(font.getHorizontalKerningForTextUTF16(u"", count), nullptr);
    // The count was 3 before, so 0 proves that the empty text wrote it.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(font.getHorizontalKerningForTextUTF16(nullptr, count), nullptr);
    font.release();
}

} // namespace
