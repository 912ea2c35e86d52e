#pragma once
/// The stage table "stage.dat", read once through the file layer (which
/// deciphers it) and parsed with picojson. The board, the quest list, the
/// simulator and the bot all take their stages from here.
///
/// A table that cannot be read, is not JSON or is not one JSON object is
/// refused as a whole; a stage that the stage rules refuse is refused alone,
/// with a log line that names the stage and the fault.
///
/// Usage:
/// \code
/// StageTable table;
/// StageData stage;
/// if (table.initWithFile("stage.dat") && table.getStage(3, stage))
///     play(stage.moves, stage.kinds, stage.codes);
/// \endcode

#include "game/puzzle/StageRules.h"

#include <picojson.h>

#include <string>

class StageTable {
public:
    /// Read and parse `fileName` through the file layer. False (logged) when
    /// it is missing, empty, larger than a stage table can be, not JSON or not
    /// a JSON object; the table is then empty.
    [[nodiscard]] bool initWithFile(const std::string& fileName);

    /// Parse the table from `text`, with the same checks as a file.
    [[nodiscard]] bool initWithText(const std::string& text);

    /// How many stages "0", "1", ... follow each other without a gap: the
    /// stages the quest list shows.
    int getStageCount() const;

    /// Stage `index` into `out`. False, with a log line naming the stage and
    /// each fault, when it is missing or the stage rules refuse it.
    [[nodiscard]] bool getStage(int index, StageData& out) const;

private:
    picojson::object _stages;
};
