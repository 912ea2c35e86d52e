/*
 * Drives the real game through its window as a player would: it grabs the screen, matches the grab
 * against known frames or reads the board from it, and answers with clicks and drags. SetUp loads
 * the frames and the board reader; startToQuestList then starts the session and sets `window`, so
 * it must come before the steps that click or wait. chooseStage, waitForPlay and playStage follow
 * in that order. playStage takes turns between waitForBoard, which reads a settled board,
 * chooseSwap, which puts it to the stage bot, and drag. A failing test's grabs are copied out in
 * TearDown.
 */
#include "PlayerPathFixture.h"

#include "StageBot.h"

#include "game/puzzle/Staff.h"
#include "game/puzzle/StageRules.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace testing_support {
namespace {

const std::string PLAIN_ASSETS = std::string(ZV_BINARY_DIR) + "/assets-plain/";
// Must stay below PLAIN_ASSETS: globals of one file are initialised in the order they are defined.
const std::string FRAMES = PLAIN_ASSETS + "frames/";

/// The play screen's dark layer is black at opacity 100: what shows through keeps 155 / 255 of its colour.
constexpr std::uint8_t THROUGH_DARK = 255 - 100;

// The bot's own bound on a settling board.
constexpr long SIMULATED_FRAMES = 60L * 60 * 10;
// A stage of 20 moves, with shuffles and misreads to spare.
constexpr int MOST_TURNS = 40;
// A board counts as still when it reads the same, cell for cell, for this
// long: the quickest fall between two cells takes 0.1 s.
constexpr double STILL_SECONDS = 0.5;
// What a move may take to play out: after the last seal the bonus pass turns
// every move left into cascades, which a sanitizer build plays slowly.
constexpr double MOVE_SECONDS = 120;
// A drag that ends this far past its own cell leaves the dragged piece, which
// travels back from the neighbour's cell, without the release on it.
constexpr float DRAG_CELLS = 1.75f;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A name missing here cannot be asked for in look(). One with a slash is looked up from the plain
// assets' root, the others in their frames folder.
const char* const LOOKS[] = {
    "title0.png", "title1.png", "btn_quest_up.png", "btn_quest_down.png", "btn_ok_up.png", "btn_cancel_up.png",
    "btn_left_up.png", "btn_right_up.png", "mark_new.png", "mark_clear.png", "icon_thunder.png", "icon_storm.png",
    "icon_fire.png", "cursor.png", "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png",
    "8.png", "9.png", "logo/logo.png",
};

} // namespace

const char PlayerPathFixture::FIRST_STAFF[] =
    R"({"MAGIC_PARAM1":0,"MAGIC_PARAM2":0,"MAGIC_PARAM3":0,"MAGIC_PARAM4":0,"MAGIC_RANK":1,"MAGIC_TYPE":1})";

void PlayerPathFixture::SetUp()
{
    ASSERT_TRUE(reader.init(FRAMES, READ_KINDS));
    for (const std::string name : LOOKS) {
        const std::string path = name.find('/') == std::string::npos ? FRAMES + name : PLAIN_ASSETS + name;
        // A failed assertion in addLook leaves addLook alone, not this method, so the loop goes on
        // and reports each frame that does not load.
        addLook(name, path, false);
        addLook(name, path, true);
    }
}

void PlayerPathFixture::addLook(const std::string& name, const std::string& path, bool darkened)
{
    // A white channel of 255 is sought as 255 - 100 = 155 under the dark layer; alpha stays 255 in
    // both tints.
    const Rgba tint = darkened ? Rgba{THROUGH_DARK, THROUGH_DARK, THROUGH_DARK, 255} : Rgba{255, 255, 255, 255};
    ASSERT_TRUE((darkened ? _darkLooks : _looks)[name].initWithFile(path, tint)) << path;
}

void PlayerPathFixture::TearDown()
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

const FrameLook& PlayerPathFixture::look(const std::string& name, bool darkened) const
{
    return (darkened ? _darkLooks : _looks).at(name);
}

bool PlayerPathFixture::shows(const WindowImage& image, const std::string& frame, float x, float y, float scale,
                              bool darkened) const
{
    return look(frame, darkened).isShownAt(image, x, y, scale);
}

bool PlayerPathFixture::showsMark(const WindowImage& image, const std::string& mark, int slot) const
{
    // Cells go down from the top: slot 0 has its mark at y 292 + 8 = 300, slot 1 at 292 - 56 + 8 =
    // 244.
    return shows(image, mark, MARK_X, LIST_TOP_CELL_Y - slot * LIST_CELL_HEIGHT + MARK_ABOVE_CELL, MARK_SCALE);
}

bool PlayerPathFixture::showsTitle(const WindowImage& image) const
{
    return shows(image, "title0.png", TITLE_X, TITLE_Y) && shows(image, "title1.png", TITLE_X, TITLE_Y - 40);
}

bool PlayerPathFixture::showsStaffDialog(const WindowImage& image) const
{
    const bool icon = shows(image, "icon_thunder.png", STAFF_ICON_X, STAFF_ICON_Y) ||
                      shows(image, "icon_storm.png", STAFF_ICON_X, STAFF_ICON_Y) ||
                      shows(image, "icon_fire.png", STAFF_ICON_X, STAFF_ICON_Y);
    return icon && shows(image, "btn_ok_up.png", STAFF_OK_X, STAFF_OK_Y);
}

bool PlayerPathFixture::showsTwoButtonDialog(const WindowImage& image) const
{
    return shows(image, "btn_ok_up.png", CONFIRM_OK_X, CONFIRM_BUTTONS_Y) &&
           shows(image, "btn_cancel_up.png", CONFIRM_CANCEL_X, CONFIRM_BUTTONS_Y);
}

bool PlayerPathFixture::showsQuestMode(const WindowImage& image) const
{
    return shows(image, "btn_quest_down.png", QUEST_BUTTON_X, QUEST_BUTTON_Y);
}

bool PlayerPathFixture::showsResult(const WindowImage& image) const
{
    // The buttons are sought in their darkened look, so the same buttons on a lit play screen do
    // not count as a result.
    return shows(image, "btn_left_up.png", LEFT_TURN_X, TURN_Y, 1.0f, true) &&
           shows(image, "btn_right_up.png", RIGHT_TURN_X, TURN_Y, 1.0f, true);
}

bool PlayerPathFixture::waitForScreen(const std::string& step, const std::function<bool(const WindowImage&)>& ready)
{
    return isShown(step, ready, window->waitForImage(ready, SCREEN_SECONDS));
}

bool PlayerPathFixture::isShown(const std::string& step, const std::function<bool(const WindowImage&)>& ready,
                                const WindowImage& shot)
{
    if (ready(shot))
        return true;
    ADD_FAILURE() << step << " did not show; the last grab: " << shot.writePpm(session.file(step + ".ppm"));
    return false;
}

bool PlayerPathFixture::showsFirstStageAloneNew(const WindowImage& image) const
{
    // Slot 1 may hold neither mark: a second stage in the list, new or cleared, makes the check
    // fail.
    return showsMark(image, "mark_new.png", 0) && !showsMark(image, "mark_new.png", 1) &&
           !showsMark(image, "mark_clear.png", 1);
}

bool PlayerPathFixture::startToQuestList(bool again)
{
    return startToQuestList([this](const WindowImage& image) { return showsFirstStageAloneNew(image); }, again);
}

// The steps are chained so that each runs when the one before it succeeded: the first failure ends
// the way in, and no click is sent to a screen that did not show.
bool PlayerPathFixture::startToQuestList(const std::function<bool(const WindowImage&)>& listReady, bool again)
{
    if (!(again ? session.restart() : session.start()))
        return false;
    // The session owns the window. It is fetched after each start, so `window` does not go on
    // pointing at the one from before a restart.
    window = &session.waitForWindow();
    if (window->id() == 0) {
        ADD_FAILURE() << "no window\n" << session.log();
        return false;
    }
    // The splash: white, with the logo in the middle; a click ends it.
    const auto splash = [this](const WindowImage& image) {
        const Rgba white{255, 255, 255, 255};
        return image.atDesign(4, 4) == white && image.atDesign(508, 316) == white &&
               look("logo/logo.png").isShownAt(image, CENTRE_X, CENTRE_Y, 1.0f, 40.0);
    };
    const auto title = [this](const WindowImage& image) { return showsTitle(image); };
    if (!isShown("title", title, window->waitPastSplash(splash, title, SCREEN_SECONDS)))
        return false;
    // The quest button, once it has flown in.
    return waitForScreen("quest-button",
                         [this](const WindowImage& image) {
                             return shows(image, "btn_quest_up.png", QUEST_BUTTON_X, QUEST_BUTTON_Y);
                         }) &&
           window->click(QUEST_BUTTON_X, QUEST_BUTTON_Y) && waitForScreen("quest-list", listReady);
}

bool PlayerPathFixture::chooseStage(int slot)
{
    // Slot 2 is clicked at y 292 - 2 * 56 = 180. The method returns right after the confirming
    // click; waitForPlay waits for the stage itself.
    return window->click(LIST_CELL_X, LIST_TOP_CELL_Y - slot * LIST_CELL_HEIGHT) &&
           waitForScreen("confirmation", [this](const WindowImage& image) { return showsTwoButtonDialog(image); }) &&
           window->click(CONFIRM_OK_X, CONFIRM_BUTTONS_Y);
}

bool PlayerPathFixture::waitForPlay()
{
    // The board reads once the intro's dark layer has gone: the fade in,
    // which takes no pointer moves, has long ended.
    return waitForScreen("play-screen",
                         [this](const WindowImage& image) {
                             return reader.read(image, CENTRE_X, CENTRE_Y).isComplete();
                         }) &&
           window->moveTo(REST_X, REST_Y);
}

// `settled` judges each grab and notes in `outcome` why it stopped the wait; when it accepts none,
// `outcome` keeps its first value, timedOut.
BoardOutcome PlayerPathFixture::waitForBoard(const BoardReading& before, BoardReading& board, bool untilHeld)
{
    BoardReading last;
    BoardReading latest;
    bool haveLast = false;
    Clock::time_point since;
    BoardOutcome outcome = BoardOutcome::timedOut;
    const auto settled = [&](const WindowImage& image) {
        if (untilHeld && session.isHeld()) {
            outcome = BoardOutcome::held;
            return true;
        }
        // Comes before the board is read, so an ended stage is not taken for a still board.
        if (showsResult(image)) {
            outcome = BoardOutcome::ended;
            return true;
        }
        const BoardReading now = reader.read(image, CENTRE_X, CENTRE_Y);
        latest = now;
        // Pieces on the move or a drag not yet taken break the stretch of stillness, which then
        // starts from nothing. The first turn's `before` is all UNKNOWN, so it equals no complete
        // board.
        if (!now.isComplete() || now == before) {
            haveLast = false;
            return false;
        }
        // A first or changed reading starts the clock. If the same cells are read at 0, 0.3 and
        // 0.5 s, the third grab is accepted, as 0.5 is not below STILL_SECONDS.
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
    // A board that never settled is reported as the screen last showed it.
    board = outcome == BoardOutcome::timedOut ? latest : last;
    // After held or ended, `board` is just the last candidate and may not have been read at all;
    // use it after still or timedOut.
    return outcome;
}

bool PlayerPathFixture::chooseSwap(const StageData& stage, const BoardReading& board, BoardSimulator::Swap& swap)
{
    BoardSimulator sim;
    // The simulator is set up from the stage for its rules; the cells it starts with are all
    // replaced below by those on the screen.
    if (!sim.initWithStageData(stage, Staff(), 1))
        return false;
    for (int index = 0; index < StageRules::cellCount; ++index) {
        sim.board().setPieceKind(index, board.kinds[index]);
        sim.board().setSealLevel(index, board.seals[index]);
    }
    return StageBot::chooseSwap(sim, swap, SIMULATED_FRAMES);
}

void PlayerPathFixture::drag(int from, int to)
{
    // A cell's index is i * BOARD_SIZE + j, with i giving x and j giving y. From 0 to 1 is di 0,
    // dj 1, so the pointer ends 1.75 cells away along y. `to` has to be a direct neighbour, or the
    // reach grows with the distance.
    const int i = from / BoardReader::BOARD_SIZE, j = from % BoardReader::BOARD_SIZE;
    const float di = static_cast<float>(to / BoardReader::BOARD_SIZE - i);
    const float dj = static_cast<float>(to % BoardReader::BOARD_SIZE - j);
    const float x = BoardReader::cellX(CENTRE_X, i), y = BoardReader::cellY(CENTRE_Y, j);
    const float reach = DRAG_CELLS * BoardReader::CELL;
    EXPECT_TRUE(window->drag(x, y, x + di * reach, y + dj * reach));
    EXPECT_TRUE(window->moveTo(REST_X, REST_Y));
}

BoardOutcome PlayerPathFixture::playStage(const StageData& stage, bool untilHeld)
{
    BoardReading board;
    BoardReading before;
    before.kinds.fill(BoardReading::UNKNOWN);
    BoardSimulator::Swap swap{-1, -1};
    for (int turn = 0; turn < MOST_TURNS; ++turn) {
        const BoardOutcome outcome = waitForBoard(before, board, untilHeld);
        if (outcome != BoardOutcome::still) {
            if (outcome == BoardOutcome::timedOut)
                ADD_FAILURE() << "turn " << turn << ": the board did not settle after the drag from cell " << swap.a
                              << " to " << swap.b << " on\n"
                              << before.describe() << "the screen last showed\n"
                              << board.describe() << "see " << session.file("board.ppm");
            return outcome;
        }
        if (!chooseSwap(stage, board, swap)) {
            ADD_FAILURE() << "turn " << turn << ": no swap on a still board\n" << board.describe();
            return BoardOutcome::timedOut;
        }
        drag(swap.a, swap.b);
        // The next wait refuses this very board, so a grab taken before the drag shows its effect
        // is not played on again.
        before = board;
    }
    ADD_FAILURE() << "the stage did not end in " << MOST_TURNS << " turns";
    return BoardOutcome::timedOut;
}

picojson::value PlayerPathFixture::parsedSave()
{
    picojson::value save;
    const std::string text = session.readSave();
    // picojson returns an empty string on success. On an error the test fails but goes on, so
    // callers should check the value's type before reading it.
    const std::string error = picojson::parse(save, text);
    EXPECT_TRUE(error.empty()) << error << "\n" << text;
    return save;
}

void PlayerPathFixture::expectGeneratedStaff(const picojson::value& staff)
{
    ASSERT_TRUE(staff.is<picojson::object>()) << staff.serialize();
    const picojson::object& won = staff.get<picojson::object>();
    const std::map<std::string, std::pair<double, double>> ranges = {
        {"MAGIC_TYPE", {1, 3}},   {"MAGIC_RANK", {1, 1000}}, {"MAGIC_PARAM1", {0, 1}},
        {"MAGIC_PARAM2", {0, 9}}, {"MAGIC_PARAM3", {0, 49}}, {"MAGIC_PARAM4", {0, 4}},
    };
    // With the lookups below, equal sizes mean that the object has these six keys and no others.
    EXPECT_EQ(won.size(), ranges.size()) << staff.serialize();
    for (const auto& [key, range] : ranges) {
        SCOPED_TRACE(key);
        // count() comes first because at() throws on a missing key. JSON numbers are doubles in
        // picojson, so whole numbers pass is<double>.
        ASSERT_TRUE(won.count(key) && won.at(key).is<double>()) << staff.serialize();
        EXPECT_GE(won.at(key).get<double>(), range.first);
        EXPECT_LE(won.at(key).get<double>(), range.second);
    }
}

} // namespace testing_support
