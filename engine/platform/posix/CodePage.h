#pragma once
/// Conversion between the ANSI code page (932), UTF-8 and UTF-16.
///
/// Code page 932 is converted with iconv's "CP932", whose table maps the wave
/// dash to U+FF5E as the texts expect ("SHIFT_JIS" would give U+301C).

#include <string>

namespace engine::platform {

/// iconv name of the ANSI code page.
constexpr const char* ANSI_CODE_PAGE = "CP932";

/// Convert `input` from the encoding `from` to `to`; false (and `output` empty) on any invalid sequence.
bool convertEncoding(const std::string& input, const char* from, const char* to, std::string& output);

/// ANSI (CP932) bytes to UTF-8; "" when the bytes are not valid CP932.
std::string ansiToUtf8(const std::string& ansi);

/// UTF-8 to ANSI (CP932) bytes; "" when a character has no CP932 form.
std::string utf8ToAnsi(const std::string& utf8);

} // namespace engine::platform
