/*
 * Each message is formatted on the caller's stack before the lock is taken, then written to every
 * destination under one mutex, which replacing the sink also takes.
 */
#include "engine/base/Log.h"

#include "engine/base/DebuggerOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {
// Holds at least MAX_LOG_LENGTH + 2: a full line has its line feed at index 16381 and its
// terminator at 16382.
constexpr int LOG_BUFFER_SIZE = 16384;

// Guards the sink and keeps lines from several threads from interleaving.
std::mutex& outputMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogConsoleSink& consoleSink()
{
    static LogConsoleSink sink;
    return sink;
}
} // namespace

void logv(const char* format, va_list arguments)
{
    char buffer[LOG_BUFFER_SIZE];
    int written = std::vsnprintf(buffer, MAX_LOG_LENGTH + 1, format, arguments);
    if (written < 0)
        written = 0;
    // vsnprintf returns the untruncated length, so 20000 must become 16381 before it serves as an
    // index.
    int length = written > MAX_LOG_LENGTH ? MAX_LOG_LENGTH : written;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    std::lock_guard<std::mutex> lock(outputMutex());
    platform::debuggerOutput(buffer);
    std::fputs(buffer, stdout);
    std::fflush(stdout);
    if (consoleSink())
        consoleSink()(buffer);
}

void log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logv(format, arguments);
    va_end(arguments);
}

void setLogConsoleSink(LogConsoleSink sink)
{
    std::lock_guard<std::mutex> lock(outputMutex());
    consoleSink() = std::move(sink);
}

} // namespace engine
