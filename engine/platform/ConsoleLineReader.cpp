/*
 * Gathers bytes into one string until a line feed, the streaming prefix or the length bound ends
 * the gathering. The finished line stays readable until the next take, which clears it.
 */
#include "engine/platform/ConsoleLineReader.h"

#include <utility>

namespace engine {

ConsoleLineReader::ConsoleLineReader(std::string streamingName) : _streamingPrefix(std::move(streamingName) + " ") {}

ConsoleLineReader::Result ConsoleLineReader::take(const char* bytes, std::size_t length)
{
    if (_skipping)
        return skipToLineEnd(bytes, length);
    if (_lineComplete) {
        _line.clear();
        _lineComplete = false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = bytes[i];
        if (byte == '\n') {
            if (!_line.empty() && _line.back() == '\r')
                _line.pop_back();
            _lineComplete = true;
            return {i + 1, Event::LINE};
        }
        // The line feed is tested first, so 4096 bytes still pass. The byte that breaks the bound
        // isn't consumed, so the count may be 0; the next call skips on from it.
        if (_line.size() == MAX_LINE) {
            _line.clear();
            _skipping = true;
            return {i, Event::TOO_LONG};
        }
        _line.push_back(byte);
        if (byte == ' ' && isStreamingStart()) {
            _line.clear();
            return {i + 1, Event::STREAMING};
        }
    }
    return {length, Event::NONE};
}

ConsoleLineReader::Result ConsoleLineReader::skipToLineEnd(const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == '\n') {
            _skipping = false;
            // NONE can leave bytes over here, so callers must loop on the count.
            return {i + 1, Event::NONE};
        }
    }
    return {length, Event::NONE};
}

bool ConsoleLineReader::isStreamingStart() const
{
    return _line == _streamingPrefix;
}

} // namespace engine
