#pragma once
/// The character classes text layout breaks and trims lines by, and the
/// helpers over runs of UTF-16 units that go with them.

#include <vector>

namespace engine {

/// Whether `unit` is white space: 9-13, 32, 133, 160, 5760, 8192-8202, 8232,
/// 8233, 8239, 8287 or 12288.
bool isUnicodeSpace(char16_t unit);

/// Whether `unit` lies in one of the CJK blocks, where a line may break
/// between any two characters.
bool isCjkCharacter(char16_t unit);

/// Erase the trailing run of white-space units (`isUnicodeSpace`).
void trimTrailingSpaces(std::vector<char16_t>& text);

/// Index of the last unit of `text` that differs from `unit`, -1 when none.
/// Takes the vector over; its storage is freed on return.
int lastIndexNotEqual(std::vector<char16_t> text, char16_t unit);

} // namespace engine
