/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions and the count of UTF-16
 * units. Two tables feed named inputs to the converters and compare the text, the reported counts
 * and the terminator behind it. In UTF-8 a bad byte becomes U+FFFF and conversion goes on, while a
 * truncated character ends the text. An unpaired surrogate makes the other direction return null,
 * except for a trailing high one when the units read are asked for.
 */
#include "engine/base/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string unitsOf(const std::unique_ptr<char16_t[]>& result, int count)
{
    // The length comes from the count, not from the terminator, so a zero unit inside the text
    // would show in the comparison.
    return std::u16string(result.get(), static_cast<size_t>(count));
}

TEST(UtfTest, Utf8ToUtf16)
{
    struct Case {
        const char* name;
        std::string bytes; // may hold zero bytes; the input is its data()
        // -1 reads up to the terminator; any other value is a number of bytes, though a zero byte
        // still ends the text sooner.
        int length;
        std::u16string expected;
    };
    // A bad character is skipped by the length its lead byte announces: 0xC3 stands for two bytes,
    // so "A" is swallowed with it and "b" follows the U+FFFF. In the same way 0xF8 takes all five
    // bytes for a single U+FFFF.
    const Case cases[] = {
        {"two-byte character", "a\xC3\xA9", -1, u"a\u00E9"},
        {"three-byte character", "\xE3\x81\x82", -1, u"\u3042"},
        {"the first and last character of each length's lead bytes", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD", -1,
         u"\u0080\u07FF\u0800\uFFFD"},
        {"above U+FFFF becomes a pair", "\xF0\x9F\x98\x80!", -1, u"\U0001F600!"},
        {"empty", "", -1, u""},
        {"length cuts before a character", "a\xC3\xA9", 2, u"a"},
        {"length of zero", "abc", 0, u""},
        {"zero byte ends a counted text", std::string("ab\0cd", 5), 5, u"ab"},
        {"truncated at the terminator", std::string("a\xC3\0Z", 4), -1, u"a"},
        {"truncated four-byte character", std::string("a\xF0\x9F\0ZZZ", 7), -1, u"a"},
        {"bad continuation skips by the lead's length", "\xC3" "Ab", -1, u"\uFFFFb"},
        {"stray continuation byte", "\x80z", -1, u"\uFFFFz"},
        {"0xFF lead", "\xFFz", -1, u"\uFFFFz"},
        {"five-byte form beyond UTF-16", "\xF8\x88\x80\x80\x80z", -1, u"\uFFFFz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no conversion reports, so a count that was never written is noticed.
        int count = -7;
        std::unique_ptr<char16_t[]> result = engine::utf8ToUtf16(c.bytes.data(), c.length, &count);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        EXPECT_EQ(unitsOf(result, count), c.expected);
        EXPECT_EQ(result[count], 0);
    }
}

TEST(UtfTest, Utf8ToUtf16WithoutTextOrCountOut)
{
    int count = -7;
    std::unique_ptr<char16_t[]> empty = engine::utf8ToUtf16(nullptr, -1, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(empty[0], 0);
    // Without a count the terminator alone marks the end.
    std::unique_ptr<char16_t[]> text = engine::utf8ToUtf16("hi", -1, nullptr);
    EXPECT_EQ(std::u16string(text.get()), u"hi");
}

TEST(UtfTest, Utf16ToUtf8)
{
    struct Case {
        const char* name;
        std::u16string units; // the input is its data(), zero-terminated
        int count;
        bool askUnitsRead;
        bool succeeds;
        std::string expected;
        // On success the units consumed, on an error the index of the unit that broke the pairing:
        // for "A", a high surrogate and "B" it is 2, the place of "B". Not compared when
        // askUnitsRead is false.
        int expectedRead;
    };
    const Case cases[] = {
        {"surrogate pair", u"\xD83D\xDE00", -1, true, true, "\xF0\x9F\x98\x80", 2},
        {"highest code point", u"\xDBFF\xDFFF", -1, true, true, "\xF4\x8F\xBF\xBF", 2},
        {"byte-length boundaries", u"\x7F\x80\x7FF\x800\xFFFF", -1, true, true,
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", 5},
        {"empty", u"", -1, true, true, "", 0},
        {"count limits the input", u"ABC", 2, true, true, "AB", 2},
        {"zero unit ends a counted input", std::u16string(u"A\0B", 3), 3, true, true, "A", 1},
        {"lone low surrogate", u"A\xDE00", -1, true, false, "", 1},
        {"high surrogate then a plain unit", u"A\xD83D" u"B", -1, true, false, "", 2},
        {"high surrogate then another high", u"\xD83D\xD83D\xDE00", -1, true, false, "", 1},
        {"trailing high, units read asked", u"A\xD83D", -1, true, true, "A", 2},
        {"trailing high, units read not asked", u"A\xD83D", -1, false, false, "", 0},
        {"pair cut by the count", u"A\xD83D\xDE00", 2, true, true, "A", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int read = -7;
        int written = -7;
        std::unique_ptr<char[]> result =
            engine::utf16ToUtf8(c.units.data(), c.count, c.askUnitsRead ? &read : nullptr, &written);
        if (c.askUnitsRead) {
            EXPECT_EQ(read, c.expectedRead);
        }
        if (!c.succeeds) {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(written, -7) << "nothing is converted after an error";
            continue;
        }
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(written, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::string(result.get(), static_cast<size_t>(written)), c.expected);
        EXPECT_EQ(result[written], 0);
    }
}

TEST(UtfTest, RoundTripKeepsTheText)
{
    // The last character lies above U+FFFF, so the trip also passes through a surrogate pair.
    const std::string text = "Zorvelle\xE3\x80\x80-\xE3\x81\x9E\xE3\x82\x8B\xE3\x81\xB9\xEF\xBD\x9E\xE3\x82\x8B\xEF\xBC\x81-\xF0\x9F\x98\x80";
    int units = 0;
    std::unique_ptr<char16_t[]> wide = engine::utf8ToUtf16(text.c_str(), -1, &units);
    int read = 0;
    int bytes = 0;
    std::unique_ptr<char[]> back = engine::utf16ToUtf8(wide.get(), units, &read, &bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(read, units);
    EXPECT_EQ(std::string(back.get(), static_cast<size_t>(bytes)), text);
}

TEST(UtfTest, Utf16Length)
{
    // Counts units, not characters: two letters plus one pair make 4.
    EXPECT_EQ(engine::utf16Length(u"ab\xD83D\xDE00"), 4);
    EXPECT_EQ(engine::utf16Length(u""), 0);
    EXPECT_EQ(engine::utf16Length(nullptr), 0);
}

} // namespace
