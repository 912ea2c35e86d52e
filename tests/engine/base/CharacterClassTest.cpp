/*
 * Checks the character predicates on single UTF-16 units, then the two helpers that work on a
 * vector of units from its end. The predicates are probed at range edges, so moving a bound by one
 * fails a test. The helpers run through small tables of text and expected result, and empty text
 * is among the cases.
 */
#include "engine/base/CharacterClass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both edges of every range, and the units just outside them.
TEST(CharacterClassTest, UnicodeSpaces)
{
    // Runs are given by their two ends: 9 to 13 and 8192 to 8202. The other values stand alone,
    // with 8232 and 8233 adjacent.
    const char16_t spaces[] = {9, 13, 32, 133, 160, 5760, 8192, 8202, 8232, 8233, 8239, 8287, 12288};
    const char16_t others[] = {0, 8, 14, 31, 33, 'a', 132, 134, 159, 161, 8191, 8203, 8231, 8234,
                               8238, 8240, 8286, 8288, 12287, 12289, 0xFFFF};
    for (char16_t unit : spaces)
        EXPECT_TRUE(engine::isUnicodeSpace(unit)) << int(unit);
    // The cast makes a failure print the unit's number.
    for (char16_t unit : others)
        EXPECT_FALSE(engine::isUnicodeSpace(unit)) << int(unit);
}

TEST(CharacterClassTest, CjkBlocks)
{
    // Pairs such as 0x30FF and 0x3100 meet without a gap, while 0x2FE0 to 0x2FEF is a hole whose
    // two ends must be rejected.
    const char16_t inside[] = {0x2E80, 0x2FDF, 0x2FF0, 0x30FF, 0x3100, 0x31BF, 0x31C0, 0x4DFF,
                               0x4E00, 0x9FBF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF, 0xFE30, 0xFE4F,
                               0x3042 /* hiragana a */};
    const char16_t outside[] = {0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0, 0xF8FF, 0xFB00,
                                0xFE2F, 0xFE50, 'A', 0xFF5E /* fullwidth tilde */};
    for (char16_t unit : inside)
        EXPECT_TRUE(engine::isCjkCharacter(unit)) << std::hex << int(unit);
    for (char16_t unit : outside)
        EXPECT_FALSE(engine::isCjkCharacter(unit)) << std::hex << int(unit);
}

TEST(CharacterClassTest, TrimTrailingSpaces)
{
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    // Trimming stops at the first non-space from the end: four units go from the first text, while
    // leading and inner spaces stay.
    const Case cases[] = {
        {u"ab \t\u3000\n", u"ab"},
        {u" a b", u" a b"},
        {u"   ", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        std::vector<char16_t> text(c.text.begin(), c.text.end());
        engine::trimTrailingSpaces(text);
        EXPECT_EQ(std::u16string(text.begin(), text.end()), c.expected);
    }
}

TEST(CharacterClassTest, LastIndexNotEqual)
{
    struct Case {
        std::u16string text;
        char16_t unit;
        int expected;
    };
    // The result is an index, or -1 when no unit differs: "ab\n\n" skips the units at 3 and 2 and
    // gives 1.
    const Case cases[] = {
        {u"ab\n\n", u'\n', 1},
        {u"abc", u'\n', 2},
        {u"\n\n", u'\n', -1},
        {u"", u'\n', -1},
        {u"\nx\n", u'\n', 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::lastIndexNotEqual(std::vector<char16_t>(c.text.begin(), c.text.end()), c.unit),
                  c.expected);
}

} // namespace
