/*
 * Turns saved records into a Staff whose rank and parameters lie within fixed ranges. readEquipped
 * fetches the list, has readEquippedIndex choose an entry and hands that record to fromRecord. The
 * index, rank and parameters pass through readClamped, which corrects the returned value and
 * leaves the store alone.
 */
#include "game/puzzle/Staff.h"

#include "engine/base/Log.h"
#include "game/ExSaveData.h"

#include <algorithm>
#include <climits>

namespace {

struct Range {
    const char* key;
    int fallback;
    int lowest;
    int highest;
};

// What the staff generator can give each parameter.
constexpr Range paramRanges[] = {
    {"MAGIC_PARAM1", 0, 0, 1},
    {"MAGIC_PARAM2", 0, 0, 9},
    {"MAGIC_PARAM3", 0, 0, 49},
    {"MAGIC_PARAM4", 0, 0, 4},
};

/// The value under `range.key`, clamped and logged when it lies outside.
int readClamped(const ExSaveData& record, const Range& range)
{
    const int value = record.getInt(range.key, range.fallback);
    const int clamped = std::clamp(value, range.lowest, range.highest);
    if (clamped != value)
        engine::log("Staff: %s %d is outside %d ... %d, %d is used", range.key, value, range.lowest,
                    range.highest, clamped);
    return clamped;
}

} // namespace

Staff Staff::readEquipped(const ExSaveData& store)
{
    const ExSaveDataVector staffs = store.getArray("MAGIC_DATA");
    // Tested before indexing: readEquippedIndex gives 0 for an empty list too, and there is no
    // element 0 to read.
    if (staffs.empty()) {
        engine::log("Staff: the save holds no staff, a plain one is used");
        return Staff();
    }
    const int count = static_cast<int>(std::min<size_t>(staffs.size(), INT_MAX));
    return fromRecord(*staffs[static_cast<size_t>(readEquippedIndex(store, count))]);
}

int Staff::readEquippedIndex(const ExSaveData& store, int staffCount)
{
    // The max stops the upper bound from falling to -1 when there are no staffs; std::clamp is
    // undefined when it lies below the lower one.
    return readClamped(store, Range{"EQUIP_MAGIC", 0, 0, std::max(staffCount - 1, 0)});
}

Staff Staff::fromRecord(const ExSaveData& record)
{
    Staff staff;
    staff.type = record.getInt("MAGIC_TYPE", 1);
    staff.rank = readClamped(record, Range{"MAGIC_RANK", 1, 1, INT_MAX});
    for (size_t k = 0; k < staff.params.size(); ++k)
        staff.params[k] = readClamped(record, paramRanges[k]);
    return staff;
}
