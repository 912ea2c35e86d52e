#pragma once
/// Collects the engine's log lines for the life of the object.

#include "engine/base/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    LogCapture()
    {
        engine::setLogConsoleSink([this](const char* line) { _lines.emplace_back(line); });
    }
    ~LogCapture() { engine::setLogConsoleSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether some line holds `text`.
    bool contains(const std::string& text) const
    {
        return std::any_of(_lines.begin(), _lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    const std::vector<std::string>& lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
};

} // namespace testing_support
