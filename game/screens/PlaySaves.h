#pragma once
/// What playing a stage writes to the save store: the stage is no longer new
/// once it is started, and a clear marks it cleared, keeps its best score and
/// adds the staff won to the player's staffs.
///
/// Each call writes the file once. A write that fails is logged and the
/// change stays in the store, so it goes out with the next successful save.
///
/// Usage:
/// \code
/// PlaySaves::markStarted(*ExSaveData::getInstance(), stage);
/// const bool first = PlaySaves::recordClear(*ExSaveData::getInstance(), stage, score, reward);
/// \endcode

class ExSaveData;
struct Staff;

class PlaySaves {
public:
    /// "NEW_FLAG" false in the stage's record of "STAGE_DATA" (records are
    /// appended up to `stage` as needed), then save. False (logged) when the
    /// stage index is negative or the file could not be written.
    static bool markStarted(ExSaveData& store, int stage);

    /// In the stage's record: "CLEAR_FLAG" true and "HIGH_SCORE" raised to
    /// `score` (truncated) when that is higher; `reward` appended to
    /// "MAGIC_DATA"; then save. `firstClear` tells whether the stage had not
    /// been cleared before. False (logged) when the stage index is negative
    /// (nothing changes) or the file could not be written.
    static bool recordClear(ExSaveData& store, int stage, double score, const Staff& reward, bool& firstClear);

private:
    /// Save and log `what` when that fails.
    static bool save(ExSaveData& store, const char* what);
    /// False (logged) for a negative stage index.
    static bool isStage(int stage);
};
