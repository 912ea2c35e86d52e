#pragma once
/// Conversions between the engine's UTF-8 texts and the UTF-16 units that text
/// layout works in.
///
/// Usage:
/// \code
/// int units = 0;
/// std::unique_ptr<char16_t[]> wide = engine::utf8ToUtf16(text.c_str(), -1, &units);
/// std::unique_ptr<char[]> back = engine::utf16ToUtf8(wide.get(), units, nullptr, nullptr);
/// \endcode

#include <memory>

namespace engine {

/// Convert UTF-8 text to UTF-16 units. The text ends at `length` bytes (a
/// negative length: at the terminating zero) or at an earlier zero byte; a
/// character whose bytes run past that end is dropped, never read past it.
/// Code points above U+FFFF become a surrogate pair; a malformed sequence, or
/// a code point that UTF-16 cannot hold, becomes the unit 0xFFFF.
/// The caller owns the zero-terminated result; `unitCount`, when given,
/// receives the number of units before the terminator. Null `text` gives an
/// empty result.
std::unique_ptr<char16_t[]> utf8ToUtf16(const char* text, int length, int* unitCount);

/// Convert UTF-16 units to UTF-8. The input ends at `count` units (negative:
/// at the terminating zero) or at an earlier zero unit. Surrogate pairs join
/// into one code point. A lone low surrogate, or a high one not followed by a
/// low one, fails: null is returned and `unitsRead` gets the index of the
/// offending unit. A high surrogate at the very end fails too, unless
/// `unitsRead` is given: it is then counted as read and left out.
/// On success the caller owns the zero-terminated result; `unitsRead` and
/// `bytesWritten` (each optional) receive the units consumed and the bytes
/// before the terminator.
std::unique_ptr<char[]> utf16ToUtf8(const char16_t* units, int count, int* unitsRead,
                                    int* bytesWritten);

/// The number of units before the terminating zero; 0 for null.
int utf16Length(const char16_t* units);

} // namespace engine
