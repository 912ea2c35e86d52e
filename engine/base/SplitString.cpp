/*
 * Walks the text once, copying out each piece up to the next delimiter.
 */
#include "engine/base/SplitString.h"

namespace engine {

std::vector<std::string> splitString(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // For "a,,b," split at commas, start takes 0, 2, 3 and 5, then stops.
    while (start < text.size()) {
        std::string::size_type end = text.find(delimiter, start);
        if (end == std::string::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace engine
