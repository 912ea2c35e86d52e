#pragma once
/// The steps every end-to-end run of the real binary shares: a player's way
/// from the splash through the title and the quest list into a stage, a
/// stage played to its end by reading the board off the screen and dragging
/// the stage bot's swaps, the looks of the frames the way is found by, and
/// the waits on the screen.
///
/// Each test gets its own `GameSession` (put a test stage table or save in
/// place before `startToQuestList`). When a test fails, the session's grabs
/// and log are kept under the build folder's "e2e-failures/<test name>".
///
/// Usage:
/// \code
/// class MyRunTest : public testing_support::PlayerPathFixture {};
/// TEST_F(MyRunTest, PlaysTheFirstStage)
/// {
///     session.writeAsset("Data/stage.dat", myStageTable);
///     ASSERT_TRUE(startToQuestList());
///     ASSERT_TRUE(chooseStage(0));
///     ASSERT_TRUE(waitForPlay());
///     window->key("BackSpace");
/// }
/// \endcode

#include "game/puzzle/BoardSimulator.h"
#include "support/BoardReader.h"
#include "support/FrameLook.h"
#include "support/GameSession.h"

#include <picojson.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

struct StageData;

namespace testing_support {

/// What the board showed after a move: a still board to play on, the stage's
/// result (the dark layer over the play screen), the game held in an open of
/// `GameSession::holdOpen` (when asked to stop there), or none in time.
enum class BoardOutcome { still, ended, held, timedOut };

class PlayerPathFixture : public ::testing::Test {
protected:
    // Places on the 512 × 320 design screen (origin bottom left).
    static constexpr float CENTRE_X = 256, CENTRE_Y = 160;
    static constexpr float TITLE_X = 256, TITLE_Y = 260; ///< "title0.png" when its entry has ended
    static constexpr float QUEST_BUTTON_X = 480, QUEST_BUTTON_Y = 126;
    /// The quest list fills from the top of the view: slot 0 is the top cell.
    static constexpr float LIST_CELL_X = 186, LIST_TOP_CELL_Y = 292, LIST_CELL_HEIGHT = 56;
    static constexpr float MARK_X = 279, MARK_ABOVE_CELL = 8, MARK_SCALE = 0.75f;
    /// The two-button dialogs (250 × 150 at the centre) and the new staff's OK-only one.
    static constexpr float CONFIRM_OK_X = 206, CONFIRM_CANCEL_X = 306, CONFIRM_BUTTONS_Y = 122.5f;
    static constexpr float STAFF_OK_X = 256, STAFF_OK_Y = 155;
    static constexpr float STAFF_ICON_X = 149, STAFF_ICON_Y = 110;
    /// The play screen's turn buttons.
    static constexpr float LEFT_TURN_X = 36, RIGHT_TURN_X = 476, TURN_Y = 36;
    /// Where the pointer rests between moves: off the board, the buttons and the counters.
    static constexpr float REST_X = 60, REST_Y = 160;
    /// Seconds a screen may take to show (sanitizer builds are slow).
    static constexpr double SCREEN_SECONDS = 30;
    /// The plain piece kinds of the tests' own stage tables.
    static constexpr int PIECE_KINDS = 4;
    /// The plain piece kinds the board reader tells apart: the shipped first stage's.
    static constexpr int READ_KINDS = 6;

    /// The first staff every new save holds.
    static const char FIRST_STAFF[];

    void SetUp() override;
    void TearDown() override;

    // --- Looks --------------------------------------------------------------

    /// The frame `name` ("btn_ok_up.png", or "logo/logo.png" from the plain
    /// assets), loaded in SetUp; the dark layer's version of it for `darkened`.
    const FrameLook& look(const std::string& name, bool darkened = false) const;

    bool shows(const WindowImage& image, const std::string& frame, float x, float y, float scale = 1.0f,
               bool darkened = false) const;

    /// The quest list's mark of the cell in `slot` (0 the top one).
    bool showsMark(const WindowImage& image, const std::string& mark, int slot) const;
    bool showsTitle(const WindowImage& image) const;
    bool showsStaffDialog(const WindowImage& image) const;
    bool showsTwoButtonDialog(const WindowImage& image) const;
    /// The main menu in its quest mode: the quest button greyed.
    bool showsQuestMode(const WindowImage& image) const;
    /// The play screen's result: its dark layer over the turn buttons.
    bool showsResult(const WindowImage& image) const;

    // --- The way in ---------------------------------------------------------

    /// Grab until `ready` accepts the screen; on a timeout the last grab goes
    /// to the session folder as "`step`.ppm" and the test fails.
    bool waitForScreen(const std::string& step, const std::function<bool(const WindowImage&)>& ready);

    /// Whether `ready` accepts `shot`; when not, `shot` goes to the session
    /// folder as "`step`.ppm" and the test fails.
    bool isShown(const std::string& step, const std::function<bool(const WindowImage&)>& ready,
                 const WindowImage& shot);

    /// The quest list that holds the first stage alone, new.
    bool showsFirstStageAloneNew(const WindowImage& image) const;

    /// Start the game (or, with `again`, start it once more on the same
    /// profile) and go from the splash through the title to the quest list,
    /// which must come to show as `listReady` accepts.
    bool startToQuestList(bool again = false);
    bool startToQuestList(const std::function<bool(const WindowImage&)>& listReady, bool again = false);

    /// Touch the stage in `slot` of the quest list and confirm it.
    bool chooseStage(int slot);

    /// Wait until the board reads whole (the intro's dark layer has gone) and
    /// take the pointer off it.
    bool waitForPlay();

    // --- Playing ------------------------------------------------------------

    /// Play `stage` on the screen until its result shows; the outcome. With
    /// `untilHeld`, stop as soon as the game is held in an open of
    /// `GameSession::holdOpen`: `BoardOutcome::held`.
    BoardOutcome playStage(const StageData& stage, bool untilHeld = false);

    /// The save file as JSON; fails the test when it does not parse.
    picojson::value parsedSave();

    /// Expect `staff` to be a won staff: a type of 1 … 3 and every value in the generator's ranges.
    static void expectGeneratedStaff(const picojson::value& staff);

    GameSession session;
    GameWindow* window = nullptr;
    BoardReader reader;

private:
    void addLook(const std::string& name, const std::string& path, bool darkened);

    /// Grab until the board holds still and differs from `before` (the move
    /// took), or the result shows, or with `untilHeld` the game is held;
    /// `board` gets the still board.
    BoardOutcome waitForBoard(const BoardReading& before, BoardReading& board, bool untilHeld);

    /// The swap the stage bot would play on `board` of `stage`.
    static bool chooseSwap(const StageData& stage, const BoardReading& board, BoardSimulator::Swap& swap);

    /// Drag the piece of cell `from` toward cell `to` as a finger would, then
    /// take the pointer off the board: the drawn cursor would hide cells.
    void drag(int from, int to);

    std::map<std::string, FrameLook> _looks;
    std::map<std::string, FrameLook> _darkLooks;
};

} // namespace testing_support
