#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace engine {
namespace {
constexpr size_t FORMAT_BUFFER_SIZE = 100 * 1024;
}

std::string formatString(const char* format, ...)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[FORMAT_BUFFER_SIZE]);
    if (!buffer)
        return "";
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer.get(), FORMAT_BUFFER_SIZE, format, arguments);
    va_end(arguments);
    if (written < 0)
        return "";
    return std::string(buffer.get());
}

} // namespace engine
