#pragma once

#include <cstdarg>
#include <string>

namespace engine {

/// printf-style formatting into a 100 KB work buffer; longer output is cut at
/// 102399 characters, and a failed allocation gives "".
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The va_list form of `formatString` that tells failure apart from empty
/// output: stores the formatted text in `result` and returns true, or returns
/// false and leaves `result` unchanged when the work buffer cannot be
/// allocated or the arguments cannot be formatted.
[[nodiscard]] bool formatStringv(std::string& result, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

} // namespace engine
