/*
 * Drives StageTable from JSON text to StageData and checks what it refuses and what it logs. The
 * text tests take a valid plain stage, spoil one detail, wrap it in a table and read it back, so a
 * failure points at that detail. Messages are caught by a LogCapture, which has to exist before
 * the call that is to be refused. The file tests add an installed asset key and a temporary search
 * path, and the last test hands a table on to PuzzleBoard, where the staff's bonuses can make an
 * accepted stage unplayable.
 */
#include "game/puzzle/StageTable.h"

#include "BoardFixture.h"

#include "engine/platform/FileUtils.h"
#include "support/AssetKey.h"
#include "support/LogCapture.h"
#include "support/StageJson.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// SetUp gives this key to the asset layer and the tests encipher with it; the two must agree, or
// the written file could not be read back.
constexpr const char KEY[] = "Pz4Rb8Nc";

picojson::object plainStage()
{
    return testing_support::plainStageJson(20, 6);
}

// The stage under test is number 0 and an untouched plain stage is number 1, so a test can show
// that a bad stage does not spoil its neighbour.
std::string tableOf(const picojson::object& stage)
{
    picojson::object table;
    table["0"] = picojson::value(stage);
    table["1"] = picojson::value(plainStage());
    return picojson::value(table).serialize();
}

void setCell(picojson::object& stage, int i, int j, const picojson::value& code)
{
    testing_support::setStageCell(stage, i, j, code);
}

TEST(StageTable, AStageIsReadInBoardOrder)
{
    picojson::object stage = plainStage();
    // Truncation gives 3, the ice cell's code, where rounding would give 4.
    setCell(stage, 2, 0, picojson::value(3.9)); // numbers are truncated
    setCell(stage, 0, 8, picojson::value(0.0));
    // Must be read as 12; rounding would give 13.
    stage["move"] = picojson::value(12.7);
    StageTable table;
    ASSERT_TRUE(table.initWithText(tableOf(stage)));
    EXPECT_EQ(table.getStageCount(), 2);
    StageData read;
    ASSERT_TRUE(table.getStage(0, read));
    EXPECT_EQ(read.name, "test");
    EXPECT_EQ(read.moves, 12);
    EXPECT_EQ(read.kinds, 6);
    EXPECT_EQ(read.codes[StageRules::indexOf(2, 0)], StageRules::iceCell) << "the first row is the bottom";
    EXPECT_EQ(read.codes[StageRules::indexOf(0, 8)], StageRules::noCell);
    // Not set by this test: the plain stage has its seal here. It is the stage's sole seal, which
    // is why the "no seal" case below needs to overwrite just this cell.
    EXPECT_EQ(read.codes[StageRules::indexOf(4, 4)], StageRules::sealCell);
}

// The table itself loads in every case, because a stage's contents are checked by getStage and not
// by initWithText.
TEST(StageTable, EachMalformedStageIsRefusedWithItsNumberAndFault)
{
    const struct {
        const char* what;
        std::function<void(picojson::object&)> change;
        const char* fault;
    } cases[] = {
        {"no seal", [](picojson::object& s) { setCell(s, 4, 4, picojson::value(1.0)); }, "no seal"},
        {"no moves", [](picojson::object& s) { s["move"] = picojson::value(0.0); }, "move must be"},
        {"moves as text", [](picojson::object& s) { s["move"] = picojson::value(std::string("9")); }, "move must be"},
        {"kinds missing", [](picojson::object& s) { s.erase("num"); }, "num must be"},
        {"eight rows", [](picojson::object& s) { s["data"].get<picojson::array>().pop_back(); }, "data must be 9 rows of 9"},
        {"a row of ten", [](picojson::object& s) {
             // The added cell holds a valid code, so the length of the row is all that is wrong.
             s["data"].get<picojson::array>()[2].get<picojson::array>().emplace_back(1.0); }, "data must be 9 rows of 9"},
        {"code 5", [](picojson::object& s) { setCell(s, 1, 1, picojson::value(5.0)); }, "data must be 9 rows of 9"},
        {"code -1", [](picojson::object& s) { setCell(s, 1, 1, picojson::value(-1.0)); }, "data must be 9 rows of 9"},
        {"a code as text", [](picojson::object& s) { setCell(s, 1, 1, picojson::value(std::string("1"))); }, "data must be 9 rows of 9"},
        {"a row that is a number", [](picojson::object& s) { s["data"].get<picojson::array>()[0] = picojson::value(1.0); }, "data must be 9 rows of 9"},
        {"no data", [](picojson::object& s) { s.erase("data"); }, "data must be 9 rows of 9"},
    };
    for (const auto& c : cases) {
        picojson::object stage = plainStage();
        c.change(stage);
        StageTable table;
        ASSERT_TRUE(table.initWithText(tableOf(stage))) << c.what;
        // Made anew for each case and after the table has loaded, so that a message from an
        // earlier case cannot satisfy the check.
        testing_support::LogCapture log;
        StageData read;
        EXPECT_FALSE(table.getStage(0, read)) << c.what;
        EXPECT_TRUE(log.contains(std::string("StageTable: stage 0: ") + c.fault)) << c.what;
        EXPECT_TRUE(table.getStage(1, read)) << "the other stage stays readable";
    }
}

TEST(StageTable, AStageThatIsNoObjectOrMissingIsRefused)
{
    StageTable table;
    // Stage 0 is counted although it is a number, since counting looks for keys and not at what
    // they hold. Key 1 is absent, so the count ends at 1 and key 2 is not reached.
    ASSERT_TRUE(table.initWithText(R"({"0": 5, "2": {}})"));
    EXPECT_EQ(table.getStageCount(), 1) << "the list stops at the first gap";
    testing_support::LogCapture log;
    StageData read;
    EXPECT_FALSE(table.getStage(0, read));
    EXPECT_TRUE(log.contains("StageTable: stage 0: not an object"));
    EXPECT_FALSE(table.getStage(1, read));
    EXPECT_TRUE(log.contains("StageTable::getStage: stage 1: missing"));
    EXPECT_FALSE(table.getStage(-3, read));
}

TEST(StageTable, TablesThatAreNoJsonObjectAreRefused)
{
    const std::string good = tableOf(plainStage());
    // The cases fail at different steps. The array holds a good table, so its syntax passes and
    // its type does not; the trailing bytes follow a complete object; 1e999 overflows a double;
    // and 100,000 nested arrays are well-formed but must be refused for their depth.
    const struct {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "not JSON"},
        {"not JSON", "stage table", "not JSON"},
        {"an array", "[" + good + "]", "not a JSON object"},
        {"trailing bytes", good + " x", "bytes after"},
        {"a number beyond double", "{\"0\": 1e999}", "not JSON"},
        {"nested very deep", std::string(100000, '[') + std::string(100000, ']'), "nests too deep"},
        {"empty", "", "not JSON"},
    };
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        StageTable table;
        EXPECT_FALSE(table.initWithText(c.text)) << c.what;
        EXPECT_TRUE(log.contains(c.fault)) << c.what;
        EXPECT_EQ(table.getStageCount(), 0) << c.what;
    }
}

class StageTableFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing_support::useAssetKey(KEY));
        engine::FileUtils::getInstance()->setSearchPaths({folder.path()});
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths({});
        // The FileUtils instance outlives the test, so a path found in this folder must not be
        // handed to a later test.
        engine::FileUtils::getInstance()->clearPathCache();
    }

    testing_support::TempFolder folder;
};

TEST_F(StageTableFileTest, TheEncipheredFileIsReadThroughTheFileLayer)
{
    const std::string text = tableOf(plainStage());
    folder.write("stage.dat", testing_support::encipherWithKey(text, KEY));
    StageTable table;
    ASSERT_TRUE(table.initWithFile("stage.dat"));
    StageData read;
    EXPECT_TRUE(table.getStage(1, read));

    // The cut takes the closing braces of the stage and of the table, so the file still deciphers
    // but its text is no longer JSON.
    folder.write("stage.dat", testing_support::encipherWithKey(text.substr(0, text.size() - 3), KEY));
    engine::FileUtils::getInstance()->clearPathCache();
    testing_support::LogCapture log;
    EXPECT_FALSE(table.initWithFile("stage.dat")) << "a truncated file";
    EXPECT_FALSE(table.initWithFile("nothing.dat")) << "a missing file";
    EXPECT_TRUE(log.contains("StageTable::initWithFile: nothing.dat cannot be read"));
}

TEST_F(StageTableFileTest, TheBoardIsLaidOutFromTheTableOrRefused)
{
    picojson::object bad = plainStage();
    // The table accepts one kind. The staff's fewerKinds of 1 then makes it 1 - 1 = 0, so the
    // refusal comes from the board.
    bad["num"] = picojson::value(1.0);
    picojson::object table;
    table["0"] = picojson::value(plainStage());
    table["1"] = picojson::value(bad);
    StageTable stages;
    ASSERT_TRUE(stages.initWithText(picojson::value(table).serialize()));

    RecordingBoardView view;
    std::mt19937 random(3);
    PuzzleBoard board(view, random);
    // The board needs the view when it is built, so the view can learn of the board only
    // afterwards.
    view.attach(board);
    Staff staff;
    staff.params[Staff::extraMoves] = 3;
    staff.params[Staff::fewerKinds] = 1;
    EXPECT_TRUE(board.initWithStage(0, stages, staff));
    // The stage's 20 moves and the staff's 3 extra ones.
    EXPECT_EQ(board.getMoves(), 23);
    testing_support::LogCapture log;
    EXPECT_FALSE(board.initWithStage(1, stages, staff));
    EXPECT_TRUE(log.contains("PuzzleBoard::initWithStageData: stage 1 with the staff: num must be 1 to 10, not 0"));
    EXPECT_FALSE(board.initWithStage(7, stages, staff));
    EXPECT_TRUE(log.contains("PuzzleBoard::initWithStage: stage 7 cannot be played"));
}

} // namespace
