#include "engine/base/TextParsing.h"

#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// The pieces of `text` between its commas, empty ones included ("1,,2" has three).
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

// Reads {a,b}: the first "{" up to the first "}" must hold exactly two
// non-empty pieces and no further brace.
bool parsePair(const std::string& text, float& first, float& second)
{
    std::string::size_type open = text.find('{');
    std::string::size_type close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos)
        return false;
    std::vector<std::string> pieces = splitAtCommas(inner);
    if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty())
        return false;
    first = static_cast<float>(std::atof(pieces[0].c_str()));
    second = static_cast<float>(std::atof(pieces[1].c_str()));
    return true;
}

// Position of the third "}" of the text, or npos. The count starts at the
// text's beginning, not at the first "{": a stray "}" in front spoils the form.
std::string::size_type findThirdClosingBrace(const std::string& text)
{
    std::string::size_type position = std::string::npos;
    std::string::size_type from = 0;
    for (int found = 0; found < 3; ++found) {
        position = text.find('}', from);
        if (position == std::string::npos)
            return position;
        from = position + 1;
    }
    return position;
}

bool parseRectParts(const std::string& text, Point& origin, Size& size)
{
    std::string::size_type open = text.find('{');
    std::string::size_type close = findThirdClosingBrace(text);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // {x,y},{w,h}: split at the first comma after the point's closing brace.
    std::string inner = text.substr(open + 1, close - open - 1);
    std::string::size_type pointEnd = inner.find('}');
    if (pointEnd == std::string::npos)
        return false;
    std::string::size_type comma = inner.find(',', pointEnd);
    if (comma == std::string::npos)
        return false;
    return parsePair(inner.substr(0, comma), origin.x, origin.y)
        && parsePair(inner.substr(comma + 1), size.width, size.height);
}

} // namespace

Point parsePoint(const std::string& text)
{
    Point point;
    if (!parsePair(text, point.x, point.y))
        return Point::ZERO;
    return point;
}

Size parseSize(const std::string& text)
{
    Size size;
    if (!parsePair(text, size.width, size.height))
        return Size::ZERO;
    return size;
}

Rect parseRect(const std::string& text)
{
    Point origin;
    Size size;
    if (!parseRectParts(text, origin, size))
        return Rect::ZERO;
    return Rect(origin.x, origin.y, size.width, size.height);
}

} // namespace engine
