#include "engine/base/Log.h"

#include "engine/platform/DebuggerOutput.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
constexpr int LOG_BUFFER_SIZE = 16384;
std::mutex outputMutex;
} // namespace

void logv(const char* format, va_list arguments)
{
    char buffer[LOG_BUFFER_SIZE];
    int written = std::vsnprintf(buffer, MAX_LOG_LENGTH + 1, format, arguments);
    if (written < 0)
        written = 0;
    int length = written > MAX_LOG_LENGTH ? MAX_LOG_LENGTH : written;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    // One line at a time, so lines from several threads never interleave.
    std::lock_guard<std::mutex> lock(outputMutex);
    platform::debuggerOutput(buffer);
    std::fputs(buffer, stdout);
    std::fflush(stdout);
}

void log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logv(format, arguments);
    va_end(arguments);
}

} // namespace engine
