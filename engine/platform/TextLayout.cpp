#include "engine/platform/TextLayout.h"

#include "engine/base/CharacterClass.h"

#include <algorithm>

namespace engine {
namespace {

bool isLineBreak(char16_t unit)
{
    return unit == u'\n' || unit == u'\r';
}

/// Only units of the basic plane are classified; others never break or space.
bool isSpace(char32_t codePoint)
{
    return codePoint <= 0xFFFF && isUnicodeSpace(static_cast<char16_t>(codePoint));
}

bool isCjk(char32_t codePoint)
{
    return codePoint <= 0xFFFF && isCjkCharacter(static_cast<char16_t>(codePoint));
}

/// The index after the line break at `index`; "\r\n" counts as one break.
int skipLineBreak(const char16_t* units, int length, int index)
{
    if (units[index] == u'\r' && index + 1 < length && units[index + 1] == u'\n')
        return index + 2;
    return index + 1;
}

/// Where the current line may end, and where the next one would then start.
struct BreakPlace {
    TextLine line;
    int next = -1;
};

/// Lay out the line that starts at `begin` in a paragraph ending at `end`;
/// `next` receives where the following line starts.
TextLine layOutLine(const char16_t* units, int begin, int end, int widthLimit,
                    const AdvanceFunction& advanceOf, int& next)
{
    BreakPlace place;
    int width = 0;
    bool previousCjk = false;
    int index = begin;
    while (index < end) {
        const int start = index;
        const char32_t codePoint = nextCodePoint(units, end, index);
        if (isSpace(codePoint)) {
            int runEnd = index;
            int runWidth = advanceOf(codePoint);
            while (runEnd < end) {
                int after = runEnd;
                const char32_t following = nextCodePoint(units, end, after);
                if (!isSpace(following))
                    break;
                runWidth += advanceOf(following);
                runEnd = after;
            }
            if (start > begin)
                place = BreakPlace{TextLine{begin, start, width}, runEnd};
            // Spaces hang past the limit: they never start a new line themselves.
            width += runWidth;
            index = runEnd;
            previousCjk = false;
            continue;
        }
        const bool cjk = isCjk(codePoint);
        if (start > begin && (cjk || previousCjk))
            place = BreakPlace{TextLine{begin, start, width}, start};
        const int advance = advanceOf(codePoint);
        if (widthLimit > 0 && width + advance > widthLimit && place.next >= 0) {
            next = place.next;
            return place.line;
        }
        width += advance;
        previousCjk = cjk;
    }
    next = end;
    return TextLine{begin, end, width};
}

} // namespace

char32_t nextCodePoint(const char16_t* units, int length, int& index)
{
    const char16_t unit = units[index++];
    if (unit >= 0xD800 && unit <= 0xDBFF && index < length) {
        const char16_t low = units[index];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++index;
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

std::vector<TextLine> breakTextLines(const char16_t* units, int length, int widthLimit,
                                     const AdvanceFunction& advanceOf)
{
    std::vector<TextLine> lines;
    if (!units)
        return lines;
    int index = 0;
    while (index < length) {
        int paragraphEnd = index;
        while (paragraphEnd < length && !isLineBreak(units[paragraphEnd]))
            ++paragraphEnd;
        int lineStart = index;
        do {
            int next = paragraphEnd;
            lines.push_back(layOutLine(units, lineStart, paragraphEnd, widthLimit, advanceOf, next));
            lineStart = next;
        } while (lineStart < paragraphEnd);
        index = paragraphEnd < length ? skipLineBreak(units, length, paragraphEnd) : length;
    }
    return lines;
}

TextExtent measureLines(const std::vector<TextLine>& lines, int lineHeight)
{
    TextExtent extent;
    for (const TextLine& line : lines)
        extent.width = std::max(extent.width, line.width);
    extent.height = static_cast<int>(lines.size()) * lineHeight;
    return extent;
}

} // namespace engine
