#pragma once
/// Breaking UTF-16 text into lines the way device text lays it out.
///
/// Lines end at line breaks ("\n", "\r" or "\r\n"). With a width limit, a
/// line also ends before a character that would pass the limit, at the last
/// place where a break is allowed: a run of white space (which then belongs
/// to neither line) or the boundary before or after a CJK character. A word
/// with no such place in it stays whole and makes its line wider than the
/// limit.
///
/// Usage:
/// \code
/// auto lines = engine::breakTextLines(units, count, 200,
///                                     [&](char32_t c) { return font.getAdvance(c); });
/// for (const engine::TextLine& line : lines) ... draw units [line.begin, line.end) ...
/// \endcode

#include <functional>
#include <vector>

namespace engine {

/// A width and a height in pixels.
struct TextExtent {
    int width = 0;
    int height = 0;
};

/// One laid-out line: the units [begin, end) it shows and their width.
struct TextLine {
    int begin = 0;
    int end = 0;
    int width = 0;
};

/// The advance of a character in pixels.
using AdvanceFunction = std::function<int(char32_t)>;

/// The code point at `index` of the first `length` units, a surrogate pair
/// joined into one; `index` moves past it. A lone surrogate is returned as it is.
char32_t nextCodePoint(const char16_t* units, int length, int& index);

/// The lines of the first `length` units of `units`, broken at line breaks
/// and, when `widthLimit` > 0, to fit that width (see above). A text that ends
/// in a line break has no empty line after it. Nothing for an empty text.
std::vector<TextLine> breakTextLines(const char16_t* units, int length, int widthLimit,
                                     const AdvanceFunction& advanceOf);

/// The widest line's width, and the height of all lines at `lineHeight` each.
TextExtent measureLines(const std::vector<TextLine>& lines, int lineHeight);

} // namespace engine
