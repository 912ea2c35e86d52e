#pragma once
/// Cuts one client's byte stream into console command lines.
///
/// Bytes arrive in arbitrary pieces; `take` consumes as much of a piece as
/// makes up the next event and says what it was. A line is complete at its
/// line feed (a trailing "\r" is dropped). A line longer than MAX_LINE is
/// reported once and skipped up to its line feed. A line that starts with
/// the streaming command's name and a blank is handed over at that blank, so
/// that the rest can be read as it arrives instead of being held whole.
///
/// Usage:
/// \code
/// ConsoleLineReader reader("upload");
/// while (length > 0) {
///     ConsoleLineReader::Result result = reader.take(bytes, length);
///     bytes += result.consumed;
///     length -= result.consumed;
///     if (result.event == ConsoleLineReader::Event::LINE) run(reader.line());
/// }
/// \endcode

#include <cstddef>
#include <string>

namespace engine {

class ConsoleLineReader {
public:
    /// The longest command line, without its line feed.
    static constexpr std::size_t MAX_LINE = 4096;

    enum class Event {
        NONE,      ///< everything taken, no line complete yet
        LINE,      ///< `line()` holds a complete line
        TOO_LONG,  ///< the current line broke MAX_LINE; the rest of it is skipped
        STREAMING, ///< the streaming command's name and its blank arrived; the rest is the caller's
    };

    struct Result {
        std::size_t consumed = 0;
        Event event = Event::NONE;
    };

    /// `streamingName`: the command whose argument is read as a stream.
    explicit ConsoleLineReader(std::string streamingName);

    /// Consume bytes from `bytes` up to the next event.
    Result take(const char* bytes, std::size_t length);

    /// The last complete line, without its line feed (and "\r").
    const std::string& line() const { return _line; }

private:
    Result skipToLineEnd(const char* bytes, std::size_t length);
    bool isStreamingStart() const;

    std::string _streamingPrefix;
    std::string _line;
    bool _lineComplete = false;
    bool _skipping = false;
};

} // namespace engine
