#pragma once
/// The engine's log line writer; safe to call from any thread.

#include <cstdarg>

namespace engine {

/// Longest text of one log line, without its line feed.
constexpr int MAX_LOG_LENGTH = 16381;

/// Format a printf-style line (cut at MAX_LOG_LENGTH), append a line feed and
/// write it to the debugger output and to the standard output (UTF-8).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The va_list form of `log`.
void logv(const char* format, va_list arguments);

} // namespace engine
