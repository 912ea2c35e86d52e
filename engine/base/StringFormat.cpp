/*
 * Formats through a temporary heap buffer of fixed size; formatString wraps formatStringv and
 * turns its failure into an empty string.
 */
#include "engine/base/StringFormat.h"

#include <cstdio>
#include <memory>
#include <new>

namespace engine {
namespace {
constexpr size_t FORMAT_BUFFER_SIZE = 100 * 1024;
}

bool formatStringv(std::string& result, const char* format, va_list arguments)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[FORMAT_BUFFER_SIZE]);
    if (!buffer)
        return false;
    int written = std::vsnprintf(buffer.get(), FORMAT_BUFFER_SIZE, format, arguments);
    // Only an encoding error is negative; a length beyond the buffer passes, since vsnprintf has
    // then cut and terminated the text.
    if (written < 0)
        return false;
    result.assign(buffer.get());
    return true;
}

std::string formatString(const char* format, ...)
{
    std::string result;
    va_list arguments;
    va_start(arguments, format);
    if (!formatStringv(result, format, arguments))
        result.clear();
    va_end(arguments);
    return result;
}

} // namespace engine
