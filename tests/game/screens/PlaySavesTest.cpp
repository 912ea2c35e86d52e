/*
 * Checks what starting and clearing a stage write to the save store. Most tests change the store
 * through PlaySaves and then load the file into a second store, so that a value held only in
 * memory cannot pass. Stage records sit in an array indexed by stage number, while won staffs are
 * appended to a separate array. The remaining cases cover a refused stage number and a file that
 * cannot be written at first.
 */
#include "game/screens/PlaySaves.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "game/ExSaveData.h"
#include "game/puzzle/Staff.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Store = engine::RefPtr<ExSaveData>;

class PlaySavesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file settings are made before the store is created, so that it and the later rereads
        // work under the same extension and key.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setAssetExtension(".dat");
        files->setAssetKey("Pl4ySav3");
        store = Store::adopt(ExSaveData::createWithFile(path));
    }

    /// The file as a new store reads it.
    Store reread() const { return Store::adopt(ExSaveData::createWithFile(path)); }

    static ExSaveDataVector stages(const ExSaveData& from) { return from.getArray("STAGE_DATA"); }

    static Staff reward()
    {
        Staff staff;
        staff.type = 2;
        staff.rank = 6;
        staff.params = {1, 3, 0, 2};
        return staff;
    }

    // Members are initialised in this order, and the path is built from the folder, so the folder
    // must be declared first.
    testing_support::TempFolder folder;
    std::string path = folder.file("save.dat");
    Store store;
};

TEST_F(PlaySavesTest, StartingAStageClearsItsNewFlagAndAddsTheRecordsBeforeIt)
{
    ASSERT_TRUE(PlaySaves::markStarted(*store, 3));
    const Store saved = reread();
    const ExSaveDataVector records = stages(*saved);
    // Stage 3 needs index 3, so the array grows to four records, 0 to 3.
    ASSERT_EQ(records.size(), 4u);
    // The default is the opposite of the expected value, so a missing flag fails the check.
    EXPECT_FALSE(records[3]->getBool("NEW_FLAG", true));
    EXPECT_TRUE(records[0]->getBool("NEW_FLAG", true)) << "earlier stages stay as they were";
    EXPECT_FALSE(records[3]->getBool("CLEAR_FLAG", false));
    EXPECT_TRUE(saved->getArray("MAGIC_DATA").empty()) << "starting saves nothing else";
}

TEST_F(PlaySavesTest, ClearsKeepTheFlagTheBestScoreAndEveryStaff)
{
    struct Step {
        double score;
        bool firstClear;
        int highScore;
    } const steps[] = {
        {1234.9, true, 1234},   // first clear: flag set, score truncated
        {800.0, false, 1234},   // lower score: high score kept
        {5000.0, false, 5000},  // higher score: raised
    };
    int staffs = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "score " << step.score);
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
        bool first = !step.firstClear;
        // All steps share one store, so each clear meets the high score and the staffs left by the
        // one before.
        ASSERT_TRUE(PlaySaves::recordClear(*store, 2, step.score, reward(), first));
        EXPECT_EQ(first, step.firstClear);
        const Store saved = reread();
        const ExSaveDataVector records = stages(*saved);
        ASSERT_EQ(records.size(), 3u);
        EXPECT_TRUE(records[2]->getBool("CLEAR_FLAG", false));
        EXPECT_EQ(records[2]->getInt("HIGH_SCORE", -1), step.highScore);
        const ExSaveDataVector magic = saved->getArray("MAGIC_DATA");
        ASSERT_EQ(magic.size(), static_cast<size_t>(++staffs)) << "every clear adds its staff";
        const Staff added = Staff::fromRecord(*magic.back());
        EXPECT_EQ(added.type, 2);
        EXPECT_EQ(added.rank, 6);
        EXPECT_EQ(added.params, reward().params);
    }
}

TEST_F(PlaySavesTest, AClearAppendsItsStaffAfterTheStaffsThereBefore)
{
    ExSaveDataVector magic;
    // The array starts empty: the first call makes record 0 and the second reaches the same
    // record, which is why two staffs are expected later, not three.
    ExSaveData::elementAt(magic, 0)->setInt("MAGIC_TYPE", 1);
    ExSaveData::elementAt(magic, 0)->setInt("MAGIC_RANK", 1);
    store->setArray("MAGIC_DATA", magic);
    bool first = false;
    ASSERT_TRUE(PlaySaves::recordClear(*store, 0, 0.0, reward(), first));
    const ExSaveDataVector saved = reread()->getArray("MAGIC_DATA");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->getInt("MAGIC_TYPE", 0), 1);
    EXPECT_EQ(saved[1]->getInt("MAGIC_TYPE", 0), 2);
    // The default of -1 shows that no score was written at all, not even a 0.
    EXPECT_EQ(stages(*reread())[0]->getInt("HIGH_SCORE", -1), -1) << "a score of 0 is no new high score";
}

TEST_F(PlaySavesTest, ANegativeStageChangesNothing)
{
    testing_support::LogCapture log;
    // Starts as true to show that a refused clear still sets it to false.
    bool first = true;
    EXPECT_FALSE(PlaySaves::markStarted(*store, -1));
    EXPECT_FALSE(PlaySaves::recordClear(*store, -4, 100.0, reward(), first));
    EXPECT_FALSE(first);
    EXPECT_TRUE(log.contains("PlaySaves::isStage: no stage -4"));
    // No file at all means that neither call got as far as saving.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(stages(*store).empty());
}

TEST_F(PlaySavesTest, AClearThatCannotBeWrittenGoesOutWithTheNextSave)
{
    // The folder "later" does not exist yet, so the first write to this path must fail.
    const std::string hidden = folder.file("later/save.dat");
    store = Store::adopt(ExSaveData::createWithFile(hidden));
    testing_support::LogCapture log;
    bool first = false;
    EXPECT_FALSE(PlaySaves::recordClear(*store, 1, 700.0, reward(), first));
    // The answer about the first clear does not depend on the write succeeding.
    EXPECT_TRUE(first);
    EXPECT_TRUE(log.contains("PlaySaves::save: the clear could not be saved"));
    EXPECT_TRUE(stages(*store)[1]->getBool("CLEAR_FLAG", false)) << "kept in memory";

    // With the folder in place, saving the start of stage 4 writes the whole store, including the
    // clear of stage 1 that was kept in memory.
    std::filesystem::create_directory(folder.file("later"));
    ASSERT_TRUE(PlaySaves::markStarted(*store, 4));
    // Opens the file directly, since reread() would load the fixture's usual path.
    const Store saved = Store::adopt(ExSaveData::createWithFile(hidden));
    const ExSaveDataVector records = stages(*saved);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(records[1]->getBool("CLEAR_FLAG", false));
    EXPECT_EQ(records[1]->getInt("HIGH_SCORE", 0), 700);
    EXPECT_EQ(saved->getArray("MAGIC_DATA").size(), 1u);
}

} // namespace
