// Reads the stage source text (stages.txt) into the stage table the game
// reads: a JSON object keyed "0", "1", ... whose stages hold "name", "move",
// "num" and "data" (9 rows of 9 cell codes, bottom row first).
#pragma once

#include <picojson.h>
#include <string>

namespace stages {

class StageSource {
public:
    /// Parse `text`; on failure `error` names the line and the fault and the
    /// result is false.
    [[nodiscard]] static bool parse(const std::string& text, picojson::object& table, std::string& error);
};

} // namespace stages
