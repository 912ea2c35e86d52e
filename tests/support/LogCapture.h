#pragma once
/// Collects the engine's log lines while it lives (through the console sink).

#include "engine/base/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    LogCapture()
    {
        engine::setLogConsoleSink([this](const char* line) { lines.emplace_back(line); });
    }
    ~LogCapture() { engine::setLogConsoleSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether some line holds `text`.
    bool contains(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::vector<std::string> lines;
};

} // namespace testing_support
