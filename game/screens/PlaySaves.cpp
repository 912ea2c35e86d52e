/*
 * Turns the start and the clear of a stage into edits of the save store. Both calls take the same
 * path: check the stage index, fetch an array, edit a record in it, put the array back with
 * setArray and write the file once at the end, so a clear's stage record and new staff go out
 * together.
 */
#include "game/screens/PlaySaves.h"

#include "engine/base/Fail.h"
#include "game/ExSaveData.h"
#include "game/puzzle/Staff.h"

#include <climits>

namespace {

constexpr const char STAGES[] = "STAGE_DATA";
constexpr const char STAFFS[] = "MAGIC_DATA";
constexpr const char* PARAM_KEYS[] = {"MAGIC_PARAM1", "MAGIC_PARAM2", "MAGIC_PARAM3", "MAGIC_PARAM4"};

void writeStaff(ExSaveData& record, const Staff& staff)
{
    record.setInt("MAGIC_TYPE", staff.type);
    record.setInt("MAGIC_RANK", staff.rank);
    // The keys are indexed by parameter, so `params` must not hold more entries than PARAM_KEYS.
    for (int param = 0; param < static_cast<int>(staff.params.size()); ++param)
        record.setInt(PARAM_KEYS[param], staff.params[param]);
}

/// `score` as the int a high score is kept as: truncated, and held inside
/// the int range (a NaN counts as 0).
int truncatedScore(double score)
{
    // The negated test also catches NaN, for which every comparison is false. Converting an
    // out-of-range double to int is undefined, hence the bounds: 1234.9 gives 1234 and 3e9 gives
    // INT_MAX.
    if (!(score > INT_MIN))
        return score < 0 ? INT_MIN : 0;
    return score < INT_MAX ? static_cast<int>(score) : INT_MAX;
}

} // namespace

bool PlaySaves::markStarted(ExSaveData& store, int stage)
{
    if (!isStage(stage))
        return false;
    ExSaveDataVector stages = store.getArray(STAGES);
    ExSaveData::elementAt(stages, static_cast<unsigned>(stage))->setBool("NEW_FLAG", false);
    store.setArray(STAGES, stages);
    return save(store, "the started stage");
}

bool PlaySaves::recordClear(ExSaveData& store, int stage, double score, const Staff& reward, bool& firstClear)
{
    firstClear = false;
    if (!isStage(stage))
        return false;
    ExSaveDataVector stages = store.getArray(STAGES);
    ExSaveData* record = ExSaveData::elementAt(stages, static_cast<unsigned>(stage));
    // Read before the next line sets the flag, or no clear would count as the first.
    firstClear = !record->getBool("CLEAR_FLAG", false);
    record->setBool("CLEAR_FLAG", true);
    const int best = truncatedScore(score);
    if (best > record->getInt("HIGH_SCORE", 0))
        record->setInt("HIGH_SCORE", best);
    store.setArray(STAGES, stages);

    ExSaveDataVector staffs = store.getArray(STAFFS);
    // The index equals the current size, one past the last staff, so a new record is appended:
    // with three staffs stored, the reward becomes element 3.
    writeStaff(*ExSaveData::elementAt(staffs, static_cast<unsigned>(staffs.size())), reward);
    store.setArray(STAFFS, staffs);
    return save(store, "the clear");
}

bool PlaySaves::save(ExSaveData& store, const char* what)
{
    if (!store.save())
        ENGINE_FAIL(false, "%s could not be saved; it stays in memory for the next save", what);
    return true;
}

bool PlaySaves::isStage(int stage)
{
    if (stage < 0)
        ENGINE_FAIL(false, "no stage %d", stage);
    return true;
}
