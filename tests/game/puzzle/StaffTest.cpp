/*
 * Checks how a staff is read from saved data: out-of-range values are pulled to the nearest bound
 * and logged. Each test builds its own store or record, reads it through Staff and compares the
 * result, the first two from tables of cases. Reading the equipped staff must also leave the store
 * as it was.
 */
#include "game/puzzle/Staff.h"

#include "engine/base/RefPtr.h"
#include "game/ExSaveData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Store = engine::RefPtr<ExSaveData>;

/// A store holding `count` staffs; staff k has type 1 + k % 3, rank k + 1 and
/// "MAGIC_PARAM2" k % 10.
Store storeWithStaffs(int count)
{
    Store store = Store::adopt(ExSaveData::createEmpty());
    ExSaveDataVector staffs;
    for (int k = 0; k < count; ++k) {
        ExSaveData* staff = ExSaveData::elementAt(staffs, static_cast<unsigned>(k));
        staff->setInt("MAGIC_TYPE", 1 + k % 3);
        // The rank differs for each staff, so it alone shows which one was read.
        staff->setInt("MAGIC_RANK", k + 1);
        staff->setInt("MAGIC_PARAM2", k % 10);
    }
    store->setArray("MAGIC_DATA", staffs);
    return store;
}

TEST(Staff, TheEquippedStaffIsReadAndClampedIntoTheList)
{
    // Index 99 in a list of three becomes 2, the staff of rank 3, and -1 becomes 0, rank 1. A
    // missing index also gives the first staff, but without a log message.
    const struct {
        const char* what;
        int staffs;
        int equipped; ///< INT_MIN: none stored
        int rank;     ///< the rank of the staff read, which tells it apart
        bool logged;
    } cases[] = {
        {"the second", 3, 1, 2, false},
        {"none stored", 3, INT_MIN, 1, false},
        {"beyond the list", 3, 99, 3, true},
        {"negative", 3, -1, 1, true},
        {"the last of 51", 51, 50, 51, false},
    };
    for (const auto& c : cases) {
        Store store = storeWithStaffs(c.staffs);
        // INT_MIN marks the missing key because -1 is itself a stored value under test.
        if (c.equipped != INT_MIN)
            store->setInt("EQUIP_MAGIC", c.equipped);
        // Taken before the read, so a clamped index written back to the store would show up.
        const std::string before = store->serialize();
        testing_support::LogCapture log;
        const Staff staff = Staff::readEquipped(*store);
        EXPECT_EQ(staff.rank, c.rank) << c.what;
        EXPECT_EQ(log.contains("Staff: EQUIP_MAGIC"), c.logged) << c.what;
        EXPECT_EQ(store->serialize(), before) << c.what << ": reading changes nothing";
    }
}

TEST(Staff, EachValueIsClampedToWhatTheGeneratorMakes)
{
    // Most rows sit on either side of a bound: 49 is kept for MAGIC_PARAM3, while 50 is read as
    // 49.
    const struct {
        const char* key;
        int stored;
        int param; ///< -1: the rank
        int read;
    } cases[] = {
        {"MAGIC_PARAM1", -5, 0, 0}, {"MAGIC_PARAM1", 1, 0, 1},  {"MAGIC_PARAM1", 2, 0, 1},
        {"MAGIC_PARAM2", 9, 1, 9},  {"MAGIC_PARAM2", 10, 1, 9}, {"MAGIC_PARAM3", 49, 2, 49},
        {"MAGIC_PARAM3", 50, 2, 49}, {"MAGIC_PARAM4", 5, 3, 4}, {"MAGIC_PARAM4", -1, 3, 0},
        {"MAGIC_RANK", 0, -1, 1},   {"MAGIC_RANK", 7, -1, 7},
    };
    for (const auto& c : cases) {
        Store record = Store::adopt(ExSaveData::createEmpty());
        record->setInt(c.key, c.stored);
        testing_support::LogCapture log;
        const Staff staff = Staff::fromRecord(*record);
        // The sign is tested first, as -1 must not be used as an index into params.
        EXPECT_EQ(c.param < 0 ? staff.rank : staff.params[c.param], c.read) << c.key << " " << c.stored;
        // A message is expected exactly when the value changed: 10 read as 9 logs, 9 read as 9
        // does not.
        EXPECT_EQ(log.contains(std::string("Staff: ") + c.key), c.read != c.stored) << c.key << " " << c.stored;
    }
}

TEST(Staff, AnEmptySaveGivesAPlainStaff)
{
    Store store = Store::adopt(ExSaveData::createEmpty());
    const Staff staff = Staff::readEquipped(*store);
    EXPECT_EQ(staff.type, 1);
    EXPECT_EQ(staff.rank, 1);
    EXPECT_EQ(staff.params, (std::array<int, 4>{}));
    // The defaults exist only in the returned staff; no key is added to the store.
    EXPECT_EQ(store->serialize(), "{}");
}

} // namespace
