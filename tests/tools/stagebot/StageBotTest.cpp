#include "StageBot.h"

#include "game/puzzle/StageTable.h"
#include "support/ChildProcess.h"
#include "support/StageJson.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

/// A stage drawn as in the stage sources: top row first, one letter a cell
/// (_ none, o plain, S seal, I ice, N net).
picojson::object drawnStage(double moves, double kinds, const std::vector<std::string>& rows)
{
    picojson::object stage = testing_support::plainStageJson(moves, kinds);
    const std::string codes = "_oSIN";
    for (int row = 0; row < 9; ++row)
        for (int i = 0; i < 9; ++i)
            testing_support::setStageCell(stage, i, 8 - row,
                                          picojson::value(static_cast<double>(codes.find(rows[row][i]))));
    return stage;
}

/// Cells only where i + j is even: no three cells ever line up, so no swap
/// exists, no shuffle helps, and each move can only be a quarter turn.
picojson::object checkerboardStage(double moves)
{
    const std::string a = "o_o_S_o_o";
    const std::string b = "_o_o_o_o_";
    return drawnStage(moves, 4, {a, b, a, b, a, b, a, b, a});
}

/// An ice ring round a walled garden: once the garden's pieces go, nothing
/// falls into it and a settled board may have no swap left but a quarter turn.
picojson::object walledGardenStage()
{
    return drawnStage(36, 5, {"_IIIIIII_", "IoooooooI", "IoSSSSSoI", "IoSIIISoI", "IoSIoISoI", "IoSIIISoI",
                              "IoSSSSSoI", "IoooooooI", "_IIIIIII_"});
}

/// Every cell a seal and a single move: never won.
picojson::object hopelessStage()
{
    return drawnStage(1, 6, std::vector<std::string>(9, "SSSSSSSSS"));
}

std::string tableText(const std::vector<picojson::object>& stages)
{
    picojson::object table;
    for (size_t index = 0; index < stages.size(); ++index)
        table[std::to_string(index)] = picojson::value(stages[index]);
    return picojson::value(table).serialize();
}

StageTable tableOf(const std::vector<picojson::object>& stages)
{
    StageTable table;
    EXPECT_TRUE(table.initWithText(tableText(stages)));
    return table;
}

TEST(StageBotTest, RunsEndAsTheirBoardsAllow)
{
    struct Case {
        const char* what;
        picojson::object stage;
        long frameCap;
        bool won;
        bool capped;
    };
    const std::vector<Case> cases = {
        {"one seal, ten moves", testing_support::plainStageJson(10, 5), 60L * 60, true, false},
        {"all seals, one move", hopelessStage(), 60L * 60, false, false},
        {"no swap ever: turns spend the moves", checkerboardStage(10), 60L * 60, false, false},
        {"no swap ever, and more turns than the cap allows", checkerboardStage(10), 60L * 3, false, true},
    };
    for (const Case& c : cases) {
        const StageTable table = tableOf({c.stage});
        const StageBot bot(c.frameCap);
        StageBot::Run run;
        ASSERT_TRUE(bot.play(table, 0, 1, run)) << c.what;
        EXPECT_EQ(run.won, c.won) << c.what;
        EXPECT_EQ(run.capped, c.capped) << c.what;
        if (run.won) {
            EXPECT_GT(run.movesLeft, 0) << c.what;
        }
    }
}

TEST(StageBotTest, TimesEachWaitAndCutsARunWhereItPassesABound)
{
    const StageTable table = tableOf({testing_support::plainStageJson(10, 5)});
    StageBot::Run run;
    ASSERT_TRUE(StageBot(StageBot::Bounds()).play(table, 0, 1, run));
    ASSERT_TRUE(run.won);
    EXPECT_FALSE(run.capped);
    EXPECT_FALSE(run.stranded);
    // A swap's curve, the line's fade and a fall at the least.
    EXPECT_GT(run.longestMove, 30);
    EXPECT_LE(run.longestMove, 15 * 60);
    EXPECT_GT(run.bonusPass, 60) << "at least one conversion's second";
    EXPECT_GT(run.game, run.bonusPass + run.longestMove);

    const struct {
        const char* what;
        long move, bonusPass;
    } cases[] = {
        {"half a second a move", 30, 60L * 60},
        {"half a second for the bonus pass", 15L * 60, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageBot::Bounds bounds;
        bounds.move = c.move;
        bounds.bonusPass = c.bonusPass;
        ASSERT_TRUE(StageBot(bounds).play(table, 0, 1, run));
        EXPECT_TRUE(run.capped);
        EXPECT_FALSE(run.won) << "a cut run counts as lost";
        EXPECT_EQ(run.longestMove > c.move || run.bonusPass > c.bonusPass, true);
        EXPECT_LE(run.longestMove, c.move + 1) << "cut one frame past the bound";
        EXPECT_LE(run.bonusPass, c.bonusPass + 1);
    }
}

TEST(StageBotTest, NamesABoardLeftWithMovesAndNoSwap)
{
    const struct {
        const char* what;
        picojson::object stage;
        bool stranded;
    } cases[] = {
        {"a full board", testing_support::plainStageJson(10, 5), false},
        {"cells that never line up", checkerboardStage(3), true},
    };
    for (const auto& c : cases) {
        const StageTable table = tableOf({c.stage});
        StageBot::Run run;
        ASSERT_TRUE(StageBot(StageBot::Bounds()).play(table, 0, 1, run)) << c.what;
        EXPECT_EQ(run.stranded, c.stranded) << c.what;
    }
}

TEST(StageBotTest, OneSeedOneRun)
{
    const StageTable table = tableOf({testing_support::plainStageJson(10, 5)});
    const StageBot bot(60L * 60);
    StageBot::Run first, second;
    ASSERT_TRUE(bot.play(table, 0, 7, first));
    ASSERT_TRUE(bot.play(table, 0, 7, second));
    EXPECT_EQ(second.movesLeft, first.movesLeft);
    EXPECT_EQ(second.score, first.score);
}

TEST(StageBotTest, PlaysOnAfterAQuarterTurn)
{
    // These seeds all come to a board whose only way on is a turn; a bot that
    // took the turn for the end of play left the run to the frame cap.
    const StageTable table = tableOf({walledGardenStage()});
    const StageBot bot(60L * 60 * 10);
    for (std::uint32_t seed : {1u, 3u, 4u}) {
        StageBot::Run run;
        ASSERT_TRUE(bot.play(table, 0, seed, run));
        EXPECT_FALSE(run.capped) << "seed " << seed;
    }
}

TEST(StageBotTest, RefusesWhatCannotBePlayed)
{
    const StageTable table = tableOf({testing_support::plainStageJson(10, 5)});
    const StageBot bot(60);
    StageBot::Run run;
    EXPECT_FALSE(bot.play(table, 1, 1, run)) << "no such stage";

    testing_support::TempFolder folder;
    StageTable read;
    EXPECT_FALSE(StageBot::readTable(folder.file("missing.json"), read));
    EXPECT_FALSE(StageBot::readTable(folder.write("broken.json", "{\"0\": "), read));
    EXPECT_TRUE(StageBot::readTable(folder.write("table.json", tableText({hopelessStage()})), read));
    EXPECT_EQ(read.getStageCount(), 1);
}

/// The bot program on a table of the test's own, its table and messages read back.
class StageBotProgramTest : public ::testing::Test {
protected:
    int run(const std::vector<std::string>& arguments)
    {
        testing_support::ChildProcess bot(std::string(ZV_BINARY_DIR) + "/tools/stagebot/zv_stagebot", arguments, {},
                                          folder.file("bot.log"));
        const int code = bot.wait(120);
        log = folder.read("bot.log");
        return code;
    }

    int runTable(const std::vector<picojson::object>& stages, const std::string& seeds,
                 const std::string& staffSeeds = "1")
    {
        return run({folder.write("table.json", tableText(stages)), folder.file("rates.txt"), seeds, staffSeeds});
    }

    /// The table's rows after its heading: stage number, runs and wins of each.
    struct Row {
        int stage, runs, wins;
    };
    std::vector<Row> rows() const
    {
        std::istringstream in(folder.read("rates.txt"));
        std::string line;
        std::getline(in, line);
        std::vector<Row> out;
        // The staffs' figures follow the stages' rows after a blank line.
        while (std::getline(in, line) && !line.empty()) {
            std::istringstream fields(line);
            Row row{};
            std::string name;
            int moves, kinds, seals, ice, nets;
            fields >> row.stage >> name >> moves >> kinds >> seals >> ice >> nets >> row.runs >> row.wins;
            out.push_back(row);
        }
        return out;
    }

    testing_support::TempFolder folder;
    std::string log;
};

TEST_F(StageBotProgramTest, WritesARowPerStageAndNamesEveryStageNeverWon)
{
    const picojson::object winnable = testing_support::plainStageJson(10, 5);
    EXPECT_EQ(runTable({winnable, hopelessStage(), winnable, hopelessStage()}, "2"), 1) << log;
    const std::vector<Row> table = rows();
    ASSERT_EQ(table.size(), 4u);
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(table[stage].stage, stage);
        EXPECT_EQ(table[stage].runs, 2);
        EXPECT_EQ(table[stage].wins, stage % 2 ? 0 : 2);
        const bool named = log.find("stage " + std::to_string(stage) + " (test) was never won") != std::string::npos;
        EXPECT_EQ(named, stage % 2 == 1) << log;
    }

    EXPECT_EQ(runTable({winnable, winnable}, "2"), 0) << log;
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(StageBotProgramTest, NamesARunThatKeepsThePlayerWaitingOrStranded)
{
    // A turn takes half a second: three thousand of them pass a game's twenty
    // minutes, and each is all a board without a swap leaves to play.
    EXPECT_EQ(runTable({checkerboardStage(3000)}, "1", "0"), 1);
    EXPECT_NE(log.find("stage 0 seed 1 with the plain staff: the game ran past 1200 s"), std::string::npos) << log;
    EXPECT_NE(log.find("stage 0 seed 1 with the plain staff: a board with moves left and no swap"), std::string::npos)
        << log;
}

TEST_F(StageBotProgramTest, UncutPlaysARunOnPastItsBoundAndStillNamesIt)
{
    // Three thousand turns of half a second each: at least 1500 s of game,
    // past the 1200 s bound but within ten times it, so the run is not cut.
    const std::string table = folder.write("table.json", tableText({checkerboardStage(3000)}));
    EXPECT_EQ(run({"--uncut", table, folder.file("rates.txt"), "1", "0"}), 1);
    const std::string named = "stage 0 seed 1 with the plain staff: the game ran past 1200 s (";
    const size_t at = log.find(named);
    ASSERT_NE(at, std::string::npos) << log;
    const double took = std::stod(log.substr(at + named.size()));
    EXPECT_GE(took, 1500.0) << log;
    EXPECT_LT(took, 1600.0) << log;
}

TEST_F(StageBotProgramTest, UsageAndUnreadableTables)
{
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(runTable({hopelessStage()}, "0"), 2) << "no seeds";
    EXPECT_EQ(run({folder.file("missing.json"), folder.file("rates.txt")}), 1);
    EXPECT_EQ(run({folder.write("table.json", "{\"0\": "), folder.file("rates.txt")}), 1);
}

} // namespace
