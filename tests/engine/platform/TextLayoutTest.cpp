/*
 * Checks how UTF-16 text is split into lines at a width limit, read as code points and measured.
 * Invented character widths replace a font, so each result can be worked out by hand, and
 * breakLines turns the lines into tuples that compare directly. Begin and end count UTF-16 units
 * with the end excluded, and a limit of 0 means no limit.
 */
#include "engine/platform/TextLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::TextLine;
using LineList = std::vector<std::tuple<int, int, int>>; // begin, end, width

/// Every character 10 px wide, white space 5 px, so widths are easy to follow.
int fixedAdvance(char32_t codePoint)
{
    return codePoint == U' ' ? 5 : 10;
}

LineList breakLines(const std::u16string& text, int widthLimit)
{
    LineList lines;
    for (const TextLine& line :
         engine::breakTextLines(text.data(), static_cast<int>(text.size()), widthLimit, fixedAdvance))
        lines.emplace_back(line.begin, line.end, line.width);
    return lines;
}

struct BreakCase {
    const char* title;
    std::u16string text;
    int widthLimit;
    LineList lines;
};

std::ostream& operator<<(std::ostream& out, const BreakCase& c)
{
    return out << c.title;
}

class TextLayoutBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextLayoutBreak, BreaksIntoTheExpectedLines)
{
    const BreakCase& c = GetParam();
    EXPECT_EQ(breakLines(c.text, c.widthLimit), c.lines) << c.title;
}

// For "ab cd" at 30, the whole would be 45 wide, so the first line ends at 2 with width 20 and the
// next begins at 3, past the space. A line exactly as wide as the limit still fits, as "ab" plus
// one CJK character at 30 does. Latin letters stay together: after two CJK characters "ab" would
// reach 40, so both move down. The last row has three characters in four units, hence end 4 but
// width 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutBreak,
    ::testing::Values(
        BreakCase{"empty", u"", 30, {}},
        BreakCase{"no limit keeps one line", u"ab cd", 0, {{0, 5, 45}}},
        BreakCase{"fits the limit", u"ab cd", 100, {{0, 5, 45}}},
        BreakCase{"wraps at a space, which neither line keeps", u"ab cd", 30, {{0, 2, 20}, {3, 5, 20}}},
        BreakCase{"a run of spaces is one break", u"ab   cd", 25, {{0, 2, 20}, {5, 7, 20}}},
        BreakCase{"spaces hang past the limit", u"abc  ", 30, {{0, 5, 40}}},
        BreakCase{"a word longer than the limit stays whole", u"abcdef gh", 30,
                  {{0, 6, 60}, {7, 9, 20}}},
        BreakCase{"leading spaces stay", u"  ab", 100, {{0, 4, 30}}},
        BreakCase{"anywhere between CJK characters", u"日本語テキスト", 30,
                  {{0, 3, 30}, {3, 6, 30}, {6, 7, 10}}},
        BreakCase{"before a CJK character after latin", u"ab日本", 30, {{0, 3, 30}, {3, 4, 10}}},
        BreakCase{"after a CJK character before latin", u"日本ab", 30, {{0, 2, 20}, {2, 4, 20}}},
        BreakCase{"line feed", u"a\nb", 0, {{0, 1, 10}, {2, 3, 10}}},
        BreakCase{"carriage return and line feed are one break", u"a\r\nb", 0,
                  {{0, 1, 10}, {3, 4, 10}}},
        BreakCase{"an empty line between two breaks", u"a\n\nb", 0,
                  {{0, 1, 10}, {2, 2, 0}, {3, 4, 10}}},
        BreakCase{"no empty line after a final break", u"a\n", 0, {{0, 1, 10}}},
        BreakCase{"a lone break is one empty line", u"\n", 0, {{0, 0, 0}}},
        BreakCase{"a surrogate pair is one character", u"a\U0001F600b", 0, {{0, 4, 30}}}));

TEST(TextLayout, NextCodePointJoinsSurrogatePairsAndStopsAtTheEnd)
{
    // Four units in all: a pair, a letter and a lone high surrogate, so the index goes 0, 2, 3, 4.
    const std::u16string text = u"\U0001F600x\xD83D";
    int index = 0;
    EXPECT_EQ(engine::nextCodePoint(text.data(), static_cast<int>(text.size()), index), 0x1F600u);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(engine::nextCodePoint(text.data(), static_cast<int>(text.size()), index), U'x');
    // A high surrogate with nothing after it is not joined with what lies beyond.
    EXPECT_EQ(engine::nextCodePoint(text.data(), static_cast<int>(text.size()), index), 0xD83Du);
    EXPECT_EQ(index, 4);
}

TEST(TextLayout, MeasureTakesTheWidestLineAndOneLineHeightEach)
{
    // The widest line is in the middle, so neither the first nor the last can pass for it. Height
    // is 3 × 12 = 36, and no lines give 0, not one line's height.
    const std::vector<TextLine> lines{{0, 2, 20}, {3, 8, 45}, {9, 10, 10}};
    const engine::TextExtent extent = engine::measureLines(lines, 12);
    EXPECT_EQ(extent.width, 45);
    EXPECT_EQ(extent.height, 36);
    EXPECT_EQ(engine::measureLines({}, 12).height, 0);
}

} // namespace
