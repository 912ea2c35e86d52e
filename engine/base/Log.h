#pragma once
/// The engine's log line writer; safe to call from any thread.
///
/// Outside text (file names, driver strings, user input) goes in as an
/// argument, never as the format: log("%s", text).

#include <cstdarg>
#include <functional>

namespace engine {

/// Longest text of one log line, without its line feed.
constexpr int MAX_LOG_LENGTH = 16381;

/// Format a printf-style line (cut at MAX_LOG_LENGTH), append a line feed and
/// write it to the debugger output, to the standard output (UTF-8) and to the
/// console sink when one is set.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The va_list form of `log`.
void logv(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

/// Receives every finished line (UTF-8, ending in its line feed), on the
/// thread that logged it, one line at a time.
using LogConsoleSink = std::function<void(const char* line)>;

/// Set the debug console's queue as the third destination of every line, or
/// remove it with an empty function. The sink is called under the log's lock:
/// it must not log itself, and once this call returns no thread is still in
/// the previous sink, so its owner may then be destroyed.
void setLogConsoleSink(LogConsoleSink sink);

} // namespace engine
