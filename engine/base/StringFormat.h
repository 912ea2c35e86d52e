#pragma once

#include <string>

namespace engine {

/// printf-style formatting into a 100 KB work buffer; longer output is cut at
/// 102399 characters, and a failed allocation gives "".
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
