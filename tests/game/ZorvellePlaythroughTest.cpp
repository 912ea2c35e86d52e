// A player's whole first session with the real binary: the splash, the
// title, the quest list, the first stage played to its clear by reading the
// board off the screen and dragging pieces, the new staff, the quest list
// with the next stage, the title, and quitting; then the save it leaves.

#include "StageBot.h"

#include "game/puzzle/BoardSimulator.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"
#include "support/BoardReader.h"
#include "support/FrameLook.h"
#include "support/GameSession.h"

#include <picojson.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

using testing_support::BoardReader;
using testing_support::BoardReading;
using testing_support::FrameLook;
using testing_support::GameSession;
using testing_support::GameWindow;
using testing_support::Rgba;
using testing_support::WindowImage;

const std::string PLAIN_ASSETS = std::string(ZV_BINARY_DIR) + "/assets-plain/";
const std::string FRAMES = PLAIN_ASSETS + "frames/";

// Places on the 512 × 320 design screen (origin bottom left).
constexpr float CENTRE_X = 256, CENTRE_Y = 160;
constexpr float TITLE_X = 256, TITLE_Y = 260;          // "title0.png" when its entry has ended
constexpr float QUEST_BUTTON_X = 480, QUEST_BUTTON_Y = 126;
// The quest list fills from the top of the view: slot 0 is the top cell.
constexpr float LIST_CELL_X = 186, LIST_TOP_CELL_Y = 292, LIST_CELL_HEIGHT = 56;
constexpr float MARK_X = 279, MARK_ABOVE_CELL = 8, MARK_SCALE = 0.75f;
// The two-button dialogs (250 × 150 at the centre) and the new staff's OK-only one.
constexpr float CONFIRM_OK_X = 206, CONFIRM_CANCEL_X = 306, CONFIRM_BUTTONS_Y = 122.5f;
constexpr float STAFF_OK_X = 256, STAFF_OK_Y = 155;
constexpr float STAFF_ICON_X = 149, STAFF_ICON_Y = 110;
// Where the pointer rests between moves: off the board, the buttons and the counters.
constexpr float REST_X = 60, REST_Y = 160;

constexpr int FIRST_STAGE = 0;
// The bot's own bound on a settling board.
constexpr long SIMULATED_FRAMES = 60L * 60 * 10;
// A stage of 20 moves, with shuffles and misreads to spare.
constexpr int MOST_TURNS = 40;
// A board counts as still when it reads the same, cell for cell, for this
// long: the quickest fall between two cells takes 0.1 s.
constexpr double STILL_SECONDS = 0.5;
constexpr double SCREEN_SECONDS = 30;
// What a move may take to play out: after the last seal the bonus pass turns
// every move left into cascades, which a sanitizer build plays slowly.
constexpr double MOVE_SECONDS = 120;
// A drag that ends this far past its own cell leaves the dragged piece, which
// travels back from the neighbour's cell, without the release on it.
constexpr float DRAG_CELLS = 1.75f;

const char FIRST_STAFF[] =
    R"({"MAGIC_PARAM1":0,"MAGIC_PARAM2":0,"MAGIC_PARAM3":0,"MAGIC_PARAM4":0,"MAGIC_RANK":1,"MAGIC_TYPE":1})";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// What the board showed after a move: a still board to play on, or the stage's end.
enum class BoardOutcome { still, cleared, lost, timedOut };

class ZorvellePlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reader.init(FRAMES, 4));
        for (const char* name : {"title0.png", "title1.png", "btn_quest_up.png", "btn_ok_up.png", "btn_cancel_up.png",
                                 "mark_new.png", "mark_clear.png", "icon_thunder.png", "icon_storm.png",
                                 "icon_fire.png", "logo/logo.png"}) {
            const std::string path = std::string(name).find('/') == std::string::npos ? FRAMES + name
                                                                                      : PLAIN_ASSETS + name;
            ASSERT_TRUE(looks[name].initWithFile(path)) << path;
        }
        ASSERT_TRUE(stages.initWithText(readFile(PLAIN_ASSETS + "stage.json")));
        ASSERT_TRUE(stages.getStage(FIRST_STAGE, stage));
    }

    void TearDown() override
    {
        if (!HasFailure())
            return;
        // The session's folder goes with it: keep its grabs and log for a look.
        const std::filesystem::path kept = std::filesystem::path(ZV_BINARY_DIR) / "e2e-failures" /
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(kept);
        for (const auto& entry : std::filesystem::directory_iterator(session.file("")))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), kept / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::printf("The session's grabs and log are in %s\n", kept.c_str());
    }

    const FrameLook& look(const std::string& name) { return looks.at(name); }

    bool shows(const WindowImage& image, const std::string& frame, float x, float y, float scale = 1.0f)
    {
        return look(frame).isShownAt(image, x, y, scale);
    }

    /// Grab until `ready` accepts the screen; on a timeout the last grab goes
    /// to the session folder as "`step`.ppm" and the test fails.
    bool waitForScreen(const std::string& step, const std::function<bool(const WindowImage&)>& ready)
    {
        const WindowImage shot = window->waitForImage(ready, SCREEN_SECONDS);
        if (ready(shot))
            return true;
        ADD_FAILURE() << step << " did not show; the last grab: " << shot.writePpm(session.file(step + ".ppm"));
        return false;
    }

    /// The quest list's mark of the cell in `slot` (0 the top one).
    bool showsMark(const WindowImage& image, const std::string& mark, int slot)
    {
        return shows(image, mark, MARK_X, LIST_TOP_CELL_Y - slot * LIST_CELL_HEIGHT + MARK_ABOVE_CELL, MARK_SCALE);
    }

    bool showsTitle(const WindowImage& image)
    {
        return shows(image, "title0.png", TITLE_X, TITLE_Y) && shows(image, "title1.png", TITLE_X, TITLE_Y - 40);
    }

    bool showsStaffDialog(const WindowImage& image)
    {
        const bool icon = shows(image, "icon_thunder.png", STAFF_ICON_X, STAFF_ICON_Y) ||
                          shows(image, "icon_storm.png", STAFF_ICON_X, STAFF_ICON_Y) ||
                          shows(image, "icon_fire.png", STAFF_ICON_X, STAFF_ICON_Y);
        return icon && shows(image, "btn_ok_up.png", STAFF_OK_X, STAFF_OK_Y);
    }

    bool showsTwoButtonDialog(const WindowImage& image)
    {
        return shows(image, "btn_ok_up.png", CONFIRM_OK_X, CONFIRM_BUTTONS_Y) &&
               shows(image, "btn_cancel_up.png", CONFIRM_CANCEL_X, CONFIRM_BUTTONS_Y);
    }

    /// The stage's end on the screen: the clear's staff dialog, the retry dialog, or neither (timedOut).
    BoardOutcome resultShown(const WindowImage& image)
    {
        if (showsStaffDialog(image))
            return BoardOutcome::cleared;
        return showsTwoButtonDialog(image) ? BoardOutcome::lost : BoardOutcome::timedOut;
    }

    /// Grab until the board holds still and differs from `before` (the move
    /// took), or the stage has ended; `board` gets the still board.
    BoardOutcome waitForBoard(const BoardReading& before, BoardReading& board)
    {
        BoardReading last;
        bool haveLast = false;
        Clock::time_point since;
        BoardOutcome outcome = BoardOutcome::timedOut;
        const auto settled = [&](const WindowImage& image) {
            outcome = resultShown(image);
            if (outcome != BoardOutcome::timedOut)
                return true;
            const BoardReading now = reader.read(image, CENTRE_X, CENTRE_Y);
            if (!now.isComplete() || now == before) {
                haveLast = false;
                return false;
            }
            if (!haveLast || now != last) {
                last = now;
                haveLast = true;
                since = Clock::now();
                return false;
            }
            if (secondsSince(since) < STILL_SECONDS)
                return false;
            outcome = BoardOutcome::still;
            return true;
        };
        const WindowImage shot = window->waitForImage(settled, MOVE_SECONDS);
        if (outcome == BoardOutcome::timedOut)
            shot.writePpm(session.file("board.ppm"));
        board = last;
        return outcome;
    }

    /// The swap the stage bot would play on `board`.
    bool chooseSwap(const BoardReading& board, BoardSimulator::Swap& swap)
    {
        BoardSimulator sim;
        if (!sim.initWithStageData(stage, Staff(), 1))
            return false;
        for (int index = 0; index < StageRules::cellCount; ++index) {
            sim.board().setPieceKind(index, board.kinds[index]);
            sim.board().setSealLevel(index, board.seals[index]);
        }
        return StageBot::chooseSwap(sim, swap, SIMULATED_FRAMES);
    }

    /// Drag the piece of cell `from` toward cell `to` as a finger would, then
    /// take the pointer off the board: the drawn cursor would hide cells.
    void drag(int from, int to)
    {
        const int i = from / BoardReader::BOARD_SIZE, j = from % BoardReader::BOARD_SIZE;
        const float di = static_cast<float>(to / BoardReader::BOARD_SIZE - i);
        const float dj = static_cast<float>(to % BoardReader::BOARD_SIZE - j);
        const float x = BoardReader::cellX(CENTRE_X, i), y = BoardReader::cellY(CENTRE_Y, j);
        const float reach = DRAG_CELLS * BoardReader::CELL;
        EXPECT_TRUE(window->drag(x, y, x + di * reach, y + dj * reach));
        EXPECT_TRUE(window->moveTo(REST_X, REST_Y));
    }

    /// Play the stage on the screen until it ends; its outcome.
    BoardOutcome playStage()
    {
        BoardReading board;
        BoardReading before;
        before.kinds.fill(BoardReading::UNKNOWN);
        for (int turn = 0; turn < MOST_TURNS; ++turn) {
            const BoardOutcome outcome = waitForBoard(before, board);
            if (outcome != BoardOutcome::still) {
                if (outcome == BoardOutcome::timedOut)
                    ADD_FAILURE() << "turn " << turn << ": the board did not settle after\n"
                                  << before.describe() << "see " << session.file("board.ppm");
                return outcome;
            }
            BoardSimulator::Swap swap{};
            if (!chooseSwap(board, swap)) {
                ADD_FAILURE() << "turn " << turn << ": no swap on a still board\n" << board.describe();
                return BoardOutcome::timedOut;
            }
            drag(swap.a, swap.b);
            before = board;
        }
        ADD_FAILURE() << "the stage did not end in " << MOST_TURNS << " turns";
        return BoardOutcome::timedOut;
    }

    BoardReader reader;
    std::map<std::string, FrameLook> looks;
    StageTable stages;
    StageData stage;
    GameSession session;
    GameWindow* window = nullptr;
};

TEST_F(ZorvellePlaythroughTest, FromTheSplashThroughAClearedFirstStageBackToTheTitleAndOut)
{
    ASSERT_TRUE(session.start());
    window = &session.waitForWindow();
    ASSERT_NE(window->id(), 0u) << session.log();

    // The splash: white, with the logo in the middle; a click ends it.
    ASSERT_TRUE(waitForScreen("splash", [this](const WindowImage& image) {
        const Rgba white{255, 255, 255, 255};
        return image.atDesign(4, 4) == white && image.atDesign(508, 316) == white &&
               look("logo/logo.png").isShownAt(image, CENTRE_X, CENTRE_Y, 1.0f, 40.0);
    }));
    ASSERT_TRUE(window->click(CENTRE_X, CENTRE_Y));
    ASSERT_TRUE(waitForScreen("title", [this](const WindowImage& image) { return showsTitle(image); }));

    // The quest button, once it has flown in; the list holds the first stage alone, new.
    ASSERT_TRUE(waitForScreen("quest-button", [this](const WindowImage& image) {
        return shows(image, "btn_quest_up.png", QUEST_BUTTON_X, QUEST_BUTTON_Y);
    }));
    ASSERT_TRUE(window->click(QUEST_BUTTON_X, QUEST_BUTTON_Y));
    ASSERT_TRUE(waitForScreen("quest-list", [this](const WindowImage& image) {
        return showsMark(image, "mark_new.png", 0) && !showsMark(image, "mark_new.png", 1) &&
               !showsMark(image, "mark_clear.png", 1);
    }));

    // The stage, its confirmation, OK: the board after the fade and the intro.
    ASSERT_TRUE(window->click(LIST_CELL_X, LIST_TOP_CELL_Y));
    ASSERT_TRUE(waitForScreen("confirmation", [this](const WindowImage& image) { return showsTwoButtonDialog(image); }));
    ASSERT_TRUE(window->click(CONFIRM_OK_X, CONFIRM_BUTTONS_Y));
    // The board reads once the intro's dark layer has gone: the fade in,
    // which takes no pointer moves, has long ended.
    ASSERT_TRUE(waitForScreen("play-screen", [this](const WindowImage& image) {
        return reader.read(image, CENTRE_X, CENTRE_Y).isComplete();
    }));
    ASSERT_TRUE(window->moveTo(REST_X, REST_Y));

    ASSERT_EQ(playStage(), BoardOutcome::cleared) << session.log();

    // The new staff's dialog; OK leads to the quest list, which now offers the
    // second stage above the cleared first.
    ASSERT_TRUE(window->click(STAFF_OK_X, STAFF_OK_Y));
    ASSERT_TRUE(waitForScreen("quest-list-after-the-clear", [this](const WindowImage& image) {
        return showsMark(image, "mark_new.png", 0) && showsMark(image, "mark_clear.png", 1);
    }));
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_TRUE(waitForScreen("title-again", [this](const WindowImage& image) { return showsTitle(image); }));
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_EQ(session.waitForExit(), 0) << session.log();

    // The save: the stage cleared with a high score and no longer new, the
    // first staff as it was and a second one in the generator's ranges.
    picojson::value save;
    ASSERT_TRUE(picojson::parse(save, session.readSave()).empty()) << session.readSave();
    const picojson::object& root = save.get<picojson::object>();
    EXPECT_EQ(root.size(), 2u) << save.serialize();
    const picojson::array& stagesSaved = root.at("STAGE_DATA").get<picojson::array>();
    ASSERT_EQ(stagesSaved.size(), 1u) << save.serialize();
    const picojson::object& cleared = stagesSaved[0].get<picojson::object>();
    EXPECT_TRUE(cleared.at("CLEAR_FLAG").get<bool>());
    EXPECT_FALSE(cleared.at("NEW_FLAG").get<bool>());
    EXPECT_GT(cleared.at("HIGH_SCORE").get<double>(), 0);
    const picojson::array& staffs = root.at("MAGIC_DATA").get<picojson::array>();
    ASSERT_EQ(staffs.size(), 2u) << save.serialize();
    EXPECT_EQ(staffs[0].serialize(), FIRST_STAFF);
    const picojson::object& won = staffs[1].get<picojson::object>();
    const std::map<std::string, std::pair<double, double>> ranges = {
        {"MAGIC_TYPE", {1, 3}},   {"MAGIC_RANK", {1, 1000}}, {"MAGIC_PARAM1", {0, 1}},
        {"MAGIC_PARAM2", {0, 9}}, {"MAGIC_PARAM3", {0, 49}}, {"MAGIC_PARAM4", {0, 4}},
    };
    EXPECT_EQ(won.size(), ranges.size()) << staffs[1].serialize();
    for (const auto& [key, range] : ranges) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(won.count(key) && won.at(key).is<double>()) << staffs[1].serialize();
        EXPECT_GE(won.at(key).get<double>(), range.first);
        EXPECT_LE(won.at(key).get<double>(), range.second);
    }
}

} // namespace
