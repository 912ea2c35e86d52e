/*
 * Classifies single UTF-16 units by scanning small range tables, and builds the trimming of text
 * on the space test.
 */
#include "engine/base/CharacterClass.h"

#include <cstddef>

namespace engine {
namespace {

struct UnitRange {
    // Both ends belong to the range, so a single unit is written with first equal to last.
    char16_t first;
    char16_t last;
};

template <std::size_t N>
bool isInRanges(char16_t unit, const UnitRange (&ranges)[N])
{
    for (const UnitRange& range : ranges) {
        if (unit >= range.first && unit <= range.last)
            return true;
    }
    return false;
}

constexpr UnitRange SPACE_RANGES[] = {
    {9, 13}, {32, 32}, {133, 133}, {160, 160}, {5760, 5760}, {8192, 8202},
    {8232, 8233}, {8239, 8239}, {8287, 8287}, {12288, 12288},
};

constexpr UnitRange CJK_RANGES[] = {
    {0x2E80, 0x2FDF}, {0x2FF0, 0x30FF}, {0x3100, 0x31BF}, {0x31C0, 0x4DFF},
    {0x4E00, 0x9FBF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
};

} // namespace

bool isUnicodeSpace(char16_t unit)
{
    return isInRanges(unit, SPACE_RANGES);
}

bool isCjkCharacter(char16_t unit)
{
    // Surrogate halves lie in none of these ranges, so characters stored as pairs give false.
    return isInRanges(unit, CJK_RANGES);
}

void trimTrailingSpaces(std::vector<char16_t>& text)
{
    while (!text.empty() && isUnicodeSpace(text.back()))
        text.pop_back();
}

int lastIndexNotEqual(std::vector<char16_t> text, char16_t unit)
{
    // The signed index lets the loop end below 0; empty text, or text made up only of unit, gives
    // -1.
    for (int index = static_cast<int>(text.size()) - 1; index >= 0; --index) {
        if (text[index] != unit)
            return index;
    }
    return -1;
}

} // namespace engine
