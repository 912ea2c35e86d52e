// The other ways out of a stage with the real binary, on test stage tables
// of one seal: a lost stage, its retry and its way back to the quest list,
// Backspace as soon as the play screen takes input, during a won stage's
// bonus pass and during a clear's result, and the window closed during the
// bonus pass.

#include "PlayerPathFixture.h"

#include "game/puzzle/StageTable.h"
#include "support/StageJson.h"

#include <picojson.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::FrameLook;
using testing_support::WindowImage;

// The moves counter's units digit and the band where the result's title ends its rise.
constexpr float MOVES_UNITS_X = 65, MOVES_UNITS_Y = 232;
constexpr float RESULT_TITLE_LEFT = 200, RESULT_TITLE_BOTTOM = 248, RESULT_TITLE_WIDTH = 112,
                RESULT_TITLE_HEIGHT = 24;
// Text is white; under the result's dark layer nothing else there is lighter than 155.
constexpr int TEXT_LIGHTNESS = 200;
constexpr double TITLE_INK_SHARE = 0.1;
// The path the pointer wanders on while it waits for the screen to take input.
constexpr float WANDER_LEFT = 20, WANDER_RIGHT = 90, WANDER_STEP = 2, WANDER_Y = 150;

// One move loses for sure; the stage bot takes a lone seal in a few of nine
// (single digits: the test reads the counter's units alone).
constexpr int LOSING_MOVES = 1, CLEARING_MOVES = 9;
// Moves left after the lone seal: a bonus pass of many seconds, not over
// within a frame of the game going on from its hold.
constexpr int LONG_BONUS_MOVES = 60;
// Played first by the bonus pass's first conversion, and by nothing before:
// the game is held in its open, in the first frame of the pass.
constexpr char BONUS_SOUND[] = "Sound/se_magic0.dat";

class ZorvelleStageEndsTest : public testing_support::PlayerPathFixture {
protected:
    /// A table of `count` stages, each a full plain board of four kinds with a seal in the middle.
    static std::string oneSealStageTable(int moves, int count = 1)
    {
        picojson::object table;
        for (int stage = 0; stage < count; ++stage)
            table[std::to_string(stage)] = picojson::value(testing_support::plainStageJson(moves, PIECE_KINDS));
        return picojson::value(table).serialize();
    }

    /// Gives the game `table` as its stage table, reads the table's first
    /// stage into `stage`, and goes from the launch into that stage.
    bool enterFirstStageOf(const std::string& table, StageData& stage)
    {
        StageTable stages;
        session.writeAsset("Data/stage.dat", table);
        return stages.initWithText(table) && stages.getStage(0, stage) && startToQuestList() && chooseStage(0);
    }

    /// The digit the moves counter shows (it holds single digits here), or -1.
    int shownMoves(const WindowImage& image, bool darkened) const
    {
        int best = -1;
        double bestDistance = FrameLook::SHOWN_TOLERANCE;
        for (int digit = 0; digit <= 9; ++digit) {
            const double distance = look(std::to_string(digit) + ".png", darkened)
                                        .texelDistanceAt(image, MOVES_UNITS_X, MOVES_UNITS_Y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = digit;
            }
        }
        return best;
    }

    /// The play screen with `moves` left, under the dark layer or not.
    bool showsPlayScreen(const WindowImage& image, int moves, bool darkened) const
    {
        return shows(image, "btn_left_up.png", LEFT_TURN_X, TURN_Y, 1.0f, darkened) &&
               shownMoves(image, darkened) == moves;
    }

    /// The play screen with `moves` left, in its intro or after it: a
    /// loaded machine can draw the whole two-second intro before a grab
    /// sees it (the intro's moments are the in-process tests' business).
    bool showsPlayScreenFromItsIntro(const WindowImage& image, int moves) const
    {
        return showsPlayScreen(image, moves, true) || showsPlayScreen(image, moves, false);
    }

    bool showsResultTitle(const WindowImage& image) const
    {
        int ink = 0, all = 0;
        for (float y = RESULT_TITLE_BOTTOM; y < RESULT_TITLE_BOTTOM + RESULT_TITLE_HEIGHT; y += 0.5f)
            for (float x = RESULT_TITLE_LEFT; x < RESULT_TITLE_LEFT + RESULT_TITLE_WIDTH; x += 0.5f, ++all) {
                const testing_support::Rgba pixel = image.atDesign(x, y);
                ink += pixel.r > TEXT_LIGHTNESS && pixel.g > TEXT_LIGHTNESS && pixel.b > TEXT_LIGHTNESS;
            }
        return ink > all * TITLE_INK_SHARE;
    }

    bool showsQuestListWith(const WindowImage& image, const char* mark) const
    {
        for (const char* each : {"mark_new.png", "mark_clear.png"})
            if (showsMark(image, each, 0) != (mark && std::string(mark) == each))
                return false;
        return showsQuestMode(image);
    }

    /// Wait until the play screen takes input: the fade into it turns input
    /// off until it has ended. The pointer wanders to and fro left of the board
    /// until the screen's drawn cursor follows it.
    bool waitForInput()
    {
        float x = WANDER_LEFT, step = WANDER_STEP;
        return waitForScreen("input", [&](const WindowImage& image) {
            for (float at = WANDER_LEFT; at <= WANDER_RIGHT; at += WANDER_STEP)
                if (look("cursor.png").isShownAt(image, at + look("cursor.png").width() * 0.5f,
                                                 WANDER_Y - look("cursor.png").height() * 0.5f))
                    return true;
            if (x + step > WANDER_RIGHT || x + step < WANDER_LEFT)
                step = -step;
            x += step;
            window->moveTo(x, WANDER_Y);
            return false;
        });
    }

    /// After the intro, the one move left; a turn of the board spends it and
    /// the stage is lost: the dark layer, the title, then the retry dialog.
    void loseByATurn(const std::string& step)
    {
        ASSERT_TRUE(waitForPlay());
        ASSERT_TRUE(waitForScreen(step + "-one-move", [this](const WindowImage& image) {
            return showsPlayScreen(image, LOSING_MOVES, false);
        }));
        ASSERT_TRUE(window->click(RIGHT_TURN_X, TURN_Y));
        ASSERT_TRUE(window->moveTo(REST_X, REST_Y));
        ASSERT_TRUE(waitForScreen(step + "-game-over", [this](const WindowImage& image) {
            return showsResult(image) && shownMoves(image, true) == 0 && showsResultTitle(image);
        }));
        ASSERT_TRUE(waitForScreen(step + "-retry-dialog",
                                  [this](const WindowImage& image) { return showsTwoButtonDialog(image); }));
    }

    /// The quest list of two stages: the first cleared, the second new (the
    /// list shows the newest stage at the top).
    bool showsClearedAndNext(const WindowImage& image) const
    {
        const bool marks = (showsMark(image, "mark_clear.png", 0) && showsMark(image, "mark_new.png", 1)) ||
                           (showsMark(image, "mark_clear.png", 1) && showsMark(image, "mark_new.png", 0));
        return marks && showsQuestMode(image);
    }

    /// From the launch into the first of two stages of many moves, played
    /// until its last seal has gone: the game is held in the bonus pass's
    /// first frame, and the result has saved nothing yet.
    void holdInTheBonusPass()
    {
        StageData stage;
        session.holdOpen(session.assetPath(BONUS_SOUND));
        ASSERT_TRUE(enterFirstStageOf(oneSealStageTable(LONG_BONUS_MOVES, 2), stage));
        ASSERT_TRUE(waitForPlay());
        ASSERT_EQ(playStage(stage, true), testing_support::BoardOutcome::held) << session.log();
        ASSERT_EQ(parsedSave().get("STAGE_DATA").serialize(), R"([{"NEW_FLAG":false}])") << "held too late";
    }

    /// The save keeps the first stage cleared with the score it had, and the won staff.
    void expectTheClearAndTheStaffSaved()
    {
        const picojson::value save = parsedSave();
        ASSERT_TRUE(save.get("STAGE_DATA").is<picojson::array>()) << save.serialize();
        const picojson::array& saved = save.get("STAGE_DATA").get<picojson::array>();
        ASSERT_GE(saved.size(), 1u) << save.serialize();
        EXPECT_TRUE(saved[0].get("CLEAR_FLAG").evaluate_as_boolean()) << save.serialize();
        ASSERT_TRUE(saved[0].get("HIGH_SCORE").is<double>()) << save.serialize();
        EXPECT_GT(saved[0].get("HIGH_SCORE").get<double>(), 0) << "the score so far: " << save.serialize();
        ASSERT_NO_FATAL_FAILURE(expectSaved(save.get("STAGE_DATA").serialize(), 2));
        expectGeneratedStaff(save.get("MAGIC_DATA").get<picojson::array>()[1]);
    }

    /// The save's stage records and staffs, each array serialized.
    void expectSaved(const std::string& stages, size_t staffs)
    {
        const picojson::value save = parsedSave();
        ASSERT_TRUE(save.is<picojson::object>());
        EXPECT_EQ(save.get("STAGE_DATA").serialize(), stages);
        ASSERT_TRUE(save.get("MAGIC_DATA").is<picojson::array>()) << save.serialize();
        const picojson::array& saved = save.get("MAGIC_DATA").get<picojson::array>();
        ASSERT_EQ(saved.size(), staffs) << save.serialize();
        EXPECT_EQ(saved[0].serialize(), FIRST_STAFF);
    }
};

TEST_F(ZorvelleStageEndsTest, ALostStageRetriesWithItsMovesBackOrLeavesWithOnlyItsStartSaved)
{
    session.writeAsset("Data/stage.dat", oneSealStageTable(LOSING_MOVES));
    ASSERT_TRUE(startToQuestList());
    ASSERT_TRUE(chooseStage(0));
    ASSERT_NO_FATAL_FAILURE(loseByATurn("first"));

    // OK: the stage again, with its move back.
    ASSERT_TRUE(window->click(CONFIRM_OK_X, CONFIRM_BUTTONS_Y));
    ASSERT_TRUE(waitForScreen("play-screen-again", [this](const WindowImage& image) {
        return showsPlayScreenFromItsIntro(image, LOSING_MOVES) && !showsTwoButtonDialog(image);
    }));
    ASSERT_NO_FATAL_FAILURE(loseByATurn("second"));

    // Cancel: the quest list, the stage neither new nor cleared; the losses saved nothing.
    ASSERT_TRUE(window->click(CONFIRM_CANCEL_X, CONFIRM_BUTTONS_Y));
    ASSERT_TRUE(waitForScreen("quest-list-after-the-loss", [this](const WindowImage& image) {
        return showsQuestListWith(image, nullptr);
    }));
    expectSaved(R"([{"NEW_FLAG":false}])", 1);
    EXPECT_EQ(session.stop(), 0) << session.log();
}

TEST_F(ZorvelleStageEndsTest, BackspaceLeavesAsSoonAsThePlayScreenTakesInputAndDuringTheResultWithTheClearSaved)
{
    StageData stage;
    ASSERT_TRUE(enterFirstStageOf(oneSealStageTable(CLEARING_MOVES), stage));
    ASSERT_TRUE(waitForScreen("play-screen", [this](const WindowImage& image) {
        return showsPlayScreenFromItsIntro(image, CLEARING_MOVES);
    }));
    ASSERT_TRUE(waitForInput());
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_TRUE(waitForScreen("quest-list-after-the-start", [this](const WindowImage& image) {
        return showsQuestListWith(image, nullptr);
    }));
    expectSaved(R"([{"NEW_FLAG":false}])", 1);

    // Again, played to its clear; Backspace as soon as the result's dark layer shows.
    ASSERT_TRUE(chooseStage(0));
    ASSERT_TRUE(waitForPlay());
    ASSERT_EQ(playStage(stage), testing_support::BoardOutcome::ended) << session.log();
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_TRUE(waitForScreen("quest-list-after-the-result", [this](const WindowImage& image) {
        return showsQuestListWith(image, "mark_clear.png");
    }));

    const picojson::value save = parsedSave();
    ASSERT_TRUE(save.get("STAGE_DATA").is<picojson::array>()) << save.serialize();
    const picojson::array& saved = save.get("STAGE_DATA").get<picojson::array>();
    ASSERT_EQ(saved.size(), 1u) << save.serialize();
    EXPECT_TRUE(saved[0].get("CLEAR_FLAG").evaluate_as_boolean()) << save.serialize();
    EXPECT_FALSE(saved[0].get("NEW_FLAG").evaluate_as_boolean()) << save.serialize();
    ASSERT_TRUE(saved[0].get("HIGH_SCORE").is<double>()) << save.serialize();
    EXPECT_GT(saved[0].get("HIGH_SCORE").get<double>(), 0) << save.serialize();
    ASSERT_NO_FATAL_FAILURE(expectSaved(save.get("STAGE_DATA").serialize(), 2));
    expectGeneratedStaff(save.get("MAGIC_DATA").get<picojson::array>()[1]);
    EXPECT_EQ(session.stop(), 0) << session.log();
}

TEST_F(ZorvelleStageEndsTest, BackspaceDuringTheBonusPassKeepsTheWonStageItsScoreAndItsStaff)
{
    ASSERT_NO_FATAL_FAILURE(holdInTheBonusPass());
    // Pressed while the game is held; it reads the key in the frame it goes on with.
    ASSERT_TRUE(window->key("BackSpace"));
    ASSERT_TRUE(session.releaseHold());
    ASSERT_TRUE(waitForScreen("quest-list-with-the-next-stage",
                              [this](const WindowImage& image) { return showsClearedAndNext(image); }));
    ASSERT_NO_FATAL_FAILURE(expectTheClearAndTheStaffSaved());
    EXPECT_EQ(session.stop(), 0) << session.log();
}

TEST_F(ZorvelleStageEndsTest, AWindowClosedDuringTheBonusPassStartsAgainWithTheStageClearedAndItsStaff)
{
    ASSERT_NO_FATAL_FAILURE(holdInTheBonusPass());
    // Asked to close while held: the game sees the request in the frame it goes on with.
    ASSERT_EQ(session.stop(), 0) << session.log();
    ASSERT_NO_FATAL_FAILURE(expectTheClearAndTheStaffSaved());

    ASSERT_TRUE(startToQuestList([this](const WindowImage& image) { return showsClearedAndNext(image); }, true));
    EXPECT_EQ(session.stop(), 0) << session.log();
    ASSERT_NO_FATAL_FAILURE(expectTheClearAndTheStaffSaved());
}

} // namespace
