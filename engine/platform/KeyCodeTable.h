#pragma once
/// The fixed table from GLFW 3 key codes to engine key codes.
///
/// Printable keys map to their character code (letters to lower case), the
/// keypad's digits and punctuation to those of the main keys, and keys the
/// engine has no code for to 0. The table is read in order into a map, so a
/// later pair wins over an earlier one for the same GLFW key: the menu key's
/// last pair makes it yield 0.
///
/// Usage:
/// \code
/// std::unordered_map<int, int> map;
/// fillKeyCodeMap(map);
/// int code = map[GLFW_KEY_A];   // 97; an unknown key is entered as 0
/// \endcode

#include <array>
#include <unordered_map>

namespace engine {

/// One pair of the table.
struct KeyCodePair {
    int glfwKeyCode;
    int engineKeyCode;
};

/// The number of pairs in the table.
constexpr int KEY_CODE_TABLE_SIZE = 122;

/// The table, in its fixed order.
const std::array<KeyCodePair, KEY_CODE_TABLE_SIZE>& keyCodeTable();

/// Clear `map` and refill it from the table in order.
void fillKeyCodeMap(std::unordered_map<int, int>& map);

} // namespace engine
