#pragma once
/// Collects the engine's log lines while it lives (through the console sink,
/// so only one capture may be alive at a time).
///
/// Usage:
/// \code
/// testing_support::LogCapture log;
/// ... code that logs ...
/// EXPECT_EQ(log.count("ClippingNode:"), 1u);
/// \endcode

#include "engine/base/Log.h"

#include <algorithm>
#include <cstddef>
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

    /// How many lines hold `text`.
    std::size_t count(const std::string& text) const
    {
        return std::size_t(std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    bool contains(const std::string& text) const { return count(text) > 0; }

    std::vector<std::string> lines;
};

} // namespace testing_support
