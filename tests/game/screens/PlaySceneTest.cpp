/*
 * Runs the play screen inside a real scene and director, from the intro through play to the
 * result, the retry and the way out. Tests mostly call the board's report methods directly in
 * place of playing a puzzle, then look at the screen's children, found by type, z-order or text,
 * and at the save file. Simulated time decides much of the outcome: play begins 2 s in, the
 * result's dialog comes about 2 s after the end, and leaving goes through a fade. The
 * parameterised suite shuts the engine down at several moments and checks that a win is kept
 * exactly once.
 */
#include "game/screens/PlayScene.h"

#include "engine/core/LayerColor.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventMouse.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/text/Label.h"
#include "game/puzzle/PuzzleTable.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/MenuQuestLayer.h"
#include "game/screens/StaffCard.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExLoopLayer.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExNumber.h"
#include "game/ui/ExSprite.h"
#include "game/ui/Hexie.h"
#include "MenuScreenFixture.h"
#include "support/DirectorTestSupport.h"
#include "support/LogCapture.h"
#include "support/PlayedSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Point;

class PlaySceneTest : public screens_testing::MenuScreenFixture {
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // looked for here before its scene is used.
        if (HasFatalFailure())
            return;
        // This flag is static and outlives a test, so a first clear in an earlier test would
        // otherwise still show here.
        MenuQuestLayer::resetListOffset = false;
        play = PlayScene::create(0);
        ASSERT_NE(play, nullptr);
        scene->addChild(play);
    }

    // Looks at direct children only. The cast also accepts derived types, so asking for Node
    // counts everything at that z.
    template <class T>
    std::vector<T*> childrenOfType(int z) const
    {
        std::vector<T*> found;
        for (engine::Node* child : play->getChildren())
            if (auto* typed = dynamic_cast<T*>(child); typed && child->getLocalZOrder() == z)
                found.push_back(typed);
        return found;
    }

    /// The play layer's label showing `utf8`, null when there is none.
    engine::Label* label(const std::string& utf8) const
    {
        for (engine::Node* child : play->getChildren())
            if (auto* text = dynamic_cast<engine::Label*>(child); text && text->getString() == utf8)
                return text;
        return nullptr;
    }

    // Effects stand at z 11. They are counted whatever their type, so a batch of sparks counts as
    // one.
    size_t effectCount() const { return childrenOfType<engine::Node>(11).size(); }

    void pressBackspace() const
    {
        // The false makes this a key release, which is the event that the screen answers.
        engine::EventKeyboard release(engine::EventKeyboard::KeyCode::KEY_BACKSPACE, false);
        director->getEventDispatcher()->dispatchEvent(&release);
    }

    /// The stage-0 record of the save file.
    static ExSaveDataVector savedStages() { return readSaveFile()->getArray("STAGE_DATA"); }

    // Not an owning pointer: the scene holds the screen, so it must not be used once that scene
    // has been torn down.
    PlayScene* play = nullptr;
};

TEST_F(PlaySceneTest, EveryPartStandsWhereTheLayoutPutsIt)
{
    // The cursor's position is compared with itself, so its row checks only parent, anchor, scale
    // and z.
    struct Case {
        const char* name;
        engine::Node* node;
        Point position;
        Point anchor;
        float scale;
        int z;
    } const cases[] = {
        {"board", play->getBoard(), {256, 160}, {0, 0}, 1.0f, 9},
        {"heroine", play->getHeroine(), {456, 264}, {0.5f, 0.5f}, 1.5f, 1},
        {"score number", play->getScoreNumber(), {90, 272}, {1, 0}, 1.0f, 10},
        {"moves number", play->getMovesNumber(), {66, 224}, {1, 0}, 1.0f, 10},
        {"score title", label("スコア"), {12, 288}, {0, 0}, 0.8f, 10},
        {"moves title", label("のこり"), {12, 240}, {0, 0}, 0.8f, 10},
        {"moves unit", label("かい"), {74, 224}, {0, 0}, 0.5f, 10},
        {"buttons", play->getButtons(), {0, 0}, {0.5f, 0.5f}, 1.0f, 10},
        {"cursor", play->getCursor(), play->getCursor()->getPosition(), {0, 1}, 1.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getParent(), play);
        EXPECT_EQ(c.node->getPosition(), c.position);
        EXPECT_EQ(c.node->getAnchorPoint(), c.anchor);
        EXPECT_FLOAT_EQ(c.node->getScale(), c.scale);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
    }
    const auto& buttons = play->getButtons()->getChildren();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons.at(0)->getPosition(), Point(36, 36));
    // The two buttons mirror each other about the middle at x = 256, each 220 points away.
    EXPECT_EQ(buttons.at(1)->getPosition(), Point(476, 36));
    const std::vector<ExLoopLayer*> background = childrenOfType<ExLoopLayer>(0);
    ASSERT_EQ(background.size(), 1u);
    EXPECT_FALSE(background[0]->isStopped()) << "the background scrolls";
    EXPECT_FALSE(background[0]->isBaseEnabled());
    EXPECT_FALSE(play->getCursor()->isBaseEnabled());
}

TEST_F(PlaySceneTest, TheCursorFollowsTheMouseInDesignPoints)
{
    // A half-size design doubles the view's scale: window pixels become half as many points.
    view->setDesignResolutionSize(WIDTH / 2, HEIGHT / 2, engine::GLViewProtocol::ResolutionPolicy::FIXED_HEIGHT);
    // Stops the test if the scale is not 2, because the halved positions expected below rest on
    // it.
    ASSERT_FLOAT_EQ(view->getScaleX(), 2.0f);
    const Point moves[] = {{100, 200}, {0, 0}, {511, 319}};
    for (const Point& at : moves) {
        engine::EventMouse moved(engine::EventMouse::MouseEventType::MOUSE_MOVE);
        moved.setCursorPosition(at.x, at.y);
        director->getEventDispatcher()->dispatchEvent(&moved);
        // At a scale of 2, the window point (511, 319) must come out as (255.5, 159.5), with no
        // rounding to whole points.
        EXPECT_EQ(play->getCursor()->getPosition(), at * 0.5f) << at.x << ", " << at.y;
    }
}

TEST_F(PlaySceneTest, TheIntroDarkensGreetsAndStartsPlayAfterTwoSeconds)
{
    frames(1);
    const std::vector<engine::LayerColor*> dark = childrenOfType<engine::LayerColor>(20);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0]->getOpacity(), 100);
    ASSERT_NE(label("よ～い"), nullptr);
    engine::Label* start = label("すた～と！");
    ASSERT_NE(start, nullptr);
    // The second greeting is on the screen from the start but has no size, so finding the label
    // does not mean that it can be seen.
    EXPECT_EQ(start->getScale(), 0.0f);

    advance(1.5f);
    EXPECT_GT(start->getScale(), 1.0f) << "grows from 1 s on";
    EXPECT_EQ(play->getBoard()->getState(), 0) << "not yet playing";
    // Brings the clock just past 2 s, where the board goes from state 0 to state 1. The check
    // before it, at about 1.5 s, shows that the change does not come early.
    advance(0.55f);
    EXPECT_EQ(play->getBoard()->getState(), 1) << "play starts at 2 s";
    // Allows 0.3 s after the start of play for the dark layer and both greetings to go.
    advance(0.3f);
    EXPECT_TRUE(childrenOfType<engine::LayerColor>(20).empty()) << "the dark layer faded away";
    EXPECT_EQ(label("よ～い"), nullptr);
    EXPECT_EQ(label("すた～と！"), nullptr);
}

TEST_F(PlaySceneTest, ATurnButtonSoundsOnEveryPressAndStaysInPlace)
{
    testing_support::PlayedSounds sounds({"se_select.dat", "se_unselect.dat", "se_activate.dat"});
    ASSERT_TRUE(sounds.isReady());
    // Asks for the names afresh at each call, so the count includes sounds played since the last
    // one.
    const auto activated = [&] {
        const std::vector<std::string> names = sounds.names();
        return std::count(names.begin(), names.end(), "se_activate.dat");
    };
    auto* left = dynamic_cast<ExMenuItem*>(play->getButtons()->getChildren().at(0));
    ASSERT_NE(left, nullptr);
    const Point base = left->getBasePosition();
    frames(1);
    // Taken after the first frame, as the count from which a turn must subtract.
    const int moves = play->getBoard()->getBoard().getMoves();

    tap(base); // the intro still runs: the board does not turn
    EXPECT_EQ(play->getBoard()->getState(), 0);
    EXPECT_EQ(play->getBoard()->getBoard().getMoves(), moves);
    EXPECT_EQ(activated(), 1) << "the press sounds all the same";
    // Checks every single frame, as a short press animation could otherwise begin and end between
    // two looks.
    for (int frame = 0; frame < 10; ++frame) {
        frames(1);
        ASSERT_EQ(left->getPosition(), base) << "the button does not move, frame " << frame;
    }

    advance(2.0f); // play has begun on a settled board
    // Forgets the press made during the intro, so that the next count is for the second press
    // alone.
    sounds.clear();
    // The same tap now costs one move and puts the board in state 2, where during the intro it
    // changed neither.
    tap(base);
    EXPECT_EQ(play->getBoard()->getState(), 2) << "turning";
    EXPECT_EQ(play->getBoard()->getBoard().getMoves(), moves - 1);
    EXPECT_EQ(activated(), 1);
    frames(3);
    EXPECT_EQ(left->getPosition(), base);
}

TEST_F(PlaySceneTest, TheMovesBumpOnceWhenTheBoardFirstReportsThem)
{
    frames(3);
    // Kept as a whole number because the board's report below takes a count of moves.
    const int moves = static_cast<int>(play->getMovesNumber()->getValue());
    EXPECT_GT(moves, 0) << "the start count shows at once";
    EXPECT_LT(play->getMovesNumber()->getScaleX(), 1.0f) << "bumping";
    // Long enough for the first bump to finish, so the loop below starts from a scale of 1.
    advance(0.4f);
    // Sixty quiet frames would reveal a screen that bumps whenever the count is reported and not
    // only when it changes.
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        ASSERT_FLOAT_EQ(play->getMovesNumber()->getScaleX(), 1.0f) << "no bump without a change, frame " << frame;
    }
    play->getBoard()->onMoves(moves - 1);
    // The number changes within the call itself; only the bump needs frames to run.
    EXPECT_EQ(play->getMovesNumber()->getValue(), moves - 1) << "shown at once";
    frames(3);
    EXPECT_LT(play->getMovesNumber()->getScaleX(), 1.0f) << "a change bumps";
}

TEST_F(PlaySceneTest, EachBoardReportHasItsEffect)
{
    // Each row gives the effect nodes that a report must add and whether it makes the heroine
    // attack, which shows as state 1.
    struct Case {
        const char* name;
        std::function<void(PuzzleTable&)> report;
        size_t effects;
        bool attacks;
    } const cases[] = {
        {"removal", [](PuzzleTable& b) { b.onPieceRemoved(Point(0, 0), engine::Color3B(255, 0, 0)); }, 2, false},
        {"bonus", [](PuzzleTable& b) { b.onBonusPiece(Point(32, 32)); }, 1, false},
        {"merge", [](PuzzleTable& b) { b.onSpecialMerge(Point(32, 32), Point(64, 32)); }, 1, false},
        {"thunder", [](PuzzleTable& b) { b.onThunderCell(Point(0, 32)); }, 1, true},
        {"storm", [](PuzzleTable& b) { b.onStormCell(Point(0, 32)); }, 1, true},
        {"fire", [](PuzzleTable& b) { b.onFireCell(Point(0, 32)); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the heroine back to rest, so an attack from the previous row cannot pass for one
        // from this row.
        play->getHeroine()->setState(0);
        // No time passes between rows, so earlier effects are still there and only the difference
        // counts.
        const size_t before = effectCount();
        c.report(*play->getBoard());
        EXPECT_EQ(effectCount(), before + c.effects);
        EXPECT_EQ(play->getHeroine()->getState(), c.attacks ? 1 : 0);
    }
    // Longer than the thunder's 1.0 s, the longest of the fixed effect lifetimes.
    advance(1.2f);
    EXPECT_EQ(effectCount(), 0u) << "every effect removes itself";

    play->getBoard()->onShuffle();
    EXPECT_NE(label("シャッフル！"), nullptr);
    play->getBoard()->onScore(1200);
    // The shown score climbs gradually, while its target is 1200 from the moment of the report.
    EXPECT_TRUE(play->getScoreNumber()->isCounting());
    EXPECT_EQ(play->getScoreNumber()->getTarget(), 1200);
}

TEST_F(PlaySceneTest, AClearGivesAStaffSavesAndOffersTheWayBack)
{
    // Lets the intro's dark layer at z 20 go first; otherwise it would be counted with the
    // result's layer below.
    advance(2.3f);
    // The stage ends in the same instant, while the number is still counting up. The save must
    // therefore take the target of 1500, not the value shown.
    play->getBoard()->onScore(1500);
    play->getBoard()->onGameEnd(true);

    EXPECT_EQ(childrenOfType<engine::LayerColor>(20).size(), 1u);
    EXPECT_FALSE(play->getButtons()->isEnabled());
    // The heroine moves from z 1 to z 21, which puts her in front of the dark layer at z 20.
    EXPECT_EQ(play->getHeroine()->getLocalZOrder(), 21);
    EXPECT_EQ(play->getHeroine()->getState(), 2);
    ASSERT_NE(label("くりあ！"), nullptr);
    const std::vector<StaffCard*> cards = childrenOfType<StaffCard>(20);
    ASSERT_EQ(cards.size(), 1u);
    // The card starts with no size and must have grown to full scale by the last check, 2.4 s
    // after the end.
    EXPECT_EQ(cards[0]->getScale(), 0.0f);
    EXPECT_EQ(cards[0]->getPosition(), Point(256, 70));

    const ExSaveDataVector stages = savedStages();
    ASSERT_GE(stages.size(), 1u);
    EXPECT_TRUE(stages[0]->getBool("CLEAR_FLAG", false));
    EXPECT_FALSE(stages[0]->getBool("NEW_FLAG", true));
    EXPECT_EQ(stages[0]->getInt("HIGH_SCORE", 0), 1500) << "the score's count target";
    // The save starts with one staff, so the win makes it two.
    EXPECT_EQ(readSaveFile()->getArray("MAGIC_DATA").size(), 2u);
    EXPECT_TRUE(MenuQuestLayer::resetListOffset) << "a first clear";

    EXPECT_TRUE(childrenOfType<Dialog>(20).empty());
    // The dialog is absent right after the end and present 2.1 s later, so the result stands for a
    // while before the player is asked anything.
    advance(2.1f);
    ASSERT_EQ(childrenOfType<Dialog>(20).size(), 1u);
    EXPECT_EQ(childrenOfType<Dialog>(20)[0]->getPosition(), Point(256, 180));
    advance(0.3f);
    EXPECT_FLOAT_EQ(cards[0]->getScale(), 1.0f);
}

TEST_F(PlaySceneTest, ALaterClearKeepsTheFlagAndTheBetterScore)
{
    play->getBoard()->onScore(900);
    advance(0.6f);
    play->getBoard()->onGameEnd(true);
    // Clears the flag set by the first win, so that a true below could only come from the second.
    MenuQuestLayer::resetListOffset = false;

    // A second screen of the same stage has to find the first win in the save: 400 points must not
    // replace the 900.
    PlayScene* again = PlayScene::create(0);
    ASSERT_NE(again, nullptr);
    scene->addChild(again);
    again->getBoard()->onScore(400);
    advance(0.6f);
    again->getBoard()->onGameEnd(true);

    const ExSaveDataVector stages = savedStages();
    EXPECT_TRUE(stages[0]->getBool("CLEAR_FLAG", false));
    EXPECT_EQ(stages[0]->getInt("HIGH_SCORE", 0), 900);
    EXPECT_FALSE(MenuQuestLayer::resetListOffset) << "only the first clear resets the quest list";
    // One staff from before plus one for each of the two wins.
    EXPECT_EQ(readSaveFile()->getArray("MAGIC_DATA").size(), 3u) << "every clear adds a staff";
}

TEST_F(PlaySceneTest, AGameOverSavesNothingAndAsksForARetry)
{
    frames(1);
    // Kept for the end of the test, where the retried stage must show the same count again.
    const double startMoves = play->getMovesNumber()->getValue();
    play->getBoard()->onGameEnd(false);
    EXPECT_EQ(play->getHeroine()->getState(), 3);
    ASSERT_NE(label("げーむおーばー"), nullptr);
    EXPECT_TRUE(childrenOfType<StaffCard>(20).empty());

    // Entering the stage has already created its record and cleared NEW_FLAG, so a record exists
    // although nothing was won.
    const ExSaveDataVector stages = savedStages();
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_FALSE(stages[0]->getBool("NEW_FLAG", true));
    EXPECT_FALSE(stages[0]->getBool("CLEAR_FLAG", false));
    // The default of -1 comes back only when no high score is stored.
    EXPECT_EQ(stages[0]->getInt("HIGH_SCORE", -1), -1);
    EXPECT_EQ(readSaveFile()->getArray("MAGIC_DATA").size(), 1u);

    advance(2.1f);
    ASSERT_EQ(childrenOfType<Dialog>(20).size(), 1u);
    EXPECT_EQ(childrenOfType<Dialog>(20)[0]->getPosition(), Point(256, 160));

    // OK sits at 30 % of the 250 × 150 window, a quarter up.
    advance(0.3f);
    // The window's lower left corner is at (131, 85). Adding 75 (30 % of 250) and 37.5 (a quarter
    // of 150) gives a tap at (206, 122.5).
    tap(Point(256 - 125 + 75, 160 - 75 + 37.5f));
    EXPECT_TRUE(play->isLeaving()) << "OK retries";
    frames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr);
    // Outlasts the fade, after which the running scene is the new one and holds the new screen as
    // its only child.
    advance(0.6f);
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    auto* again = dynamic_cast<PlayScene*>(director->getRunningScene()->getChildren().at(0));
    ASSERT_NE(again, nullptr) << "a new screen of the same stage";
    EXPECT_NE(again, play);
    EXPECT_EQ(again->getBoard()->getState(), 0) << "the intro again";
    EXPECT_EQ(again->getMovesNumber()->getValue(), startMoves) << "the moves back";
}

TEST_F(PlaySceneTest, BackspaceLeavesOnceAtAnyMoment)
{
    frames(1);
    pressBackspace();
    EXPECT_TRUE(play->isLeaving());
    frames(1);
    // Remembers the transition, so that a second one replacing it would show as a different scene.
    engine::Scene* fade = director->getRunningScene();
    ASSERT_NE(dynamic_cast<engine::TransitionFade*>(fade), nullptr);
    // Tries both ways out, back and retry, while the first request is still being carried out.
    pressBackspace();
    play->retry();
    frames(1);
    EXPECT_EQ(director->getRunningScene(), fade) << "a second request is ignored";
    advance(0.6f);
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(director->getRunningScene()->getChildren().at(0)), nullptr);
    const ExSaveDataVector stages = savedStages();
    // The one record is the one made by entering the stage.
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_FALSE(stages[0]->getBool("CLEAR_FLAG", false)) << "a stage not won is not cleared by leaving";
    EXPECT_EQ(readSaveFile()->getArray("MAGIC_DATA").size(), 1u);
}

TEST_F(PlaySceneTest, BackspaceDuringTheBonusPassKeepsTheWonStage)
{
    advance(2.3f);
    play->getBoard()->onScore(700);
    advance(0.6f);
    // The last seal has gone: the board runs its bonus pass.
    play->getBoard()->getBoard().setState(PuzzleBoard::BoardState::cleared);
    pressBackspace();
    EXPECT_TRUE(play->isLeaving());

    // Read while the fade still runs, so the win must be saved on the request to leave and not
    // when the next screen appears.
    const ExSaveDataVector stages = savedStages();
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_TRUE(stages[0]->getBool("CLEAR_FLAG", false));
    EXPECT_EQ(stages[0]->getInt("HIGH_SCORE", 0), 700) << "the score so far";
    const ExSaveDataVector staffs = readSaveFile()->getArray("MAGIC_DATA");
    ASSERT_EQ(staffs.size(), 2u) << "the staff won";
    // A default of 0 would fail here, so the new staff must carry a type of its own.
    EXPECT_GE(staffs[1]->getInt("MAGIC_TYPE", 0), 1);
    // (The quest list made for the way back has already taken the reset flag of a first clear.)
    EXPECT_TRUE(childrenOfType<StaffCard>(20).empty()) << "no result on a screen being left";

    advance(0.6f);
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(director->getRunningScene()->getChildren().at(0)), nullptr);
    // Looked at again after the old screen has been replaced, since tearing it down must not add a
    // second staff.
    EXPECT_EQ(readSaveFile()->getArray("MAGIC_DATA").size(), 2u) << "saved once";
}

/// Where the stage stands when the window closes.
struct Shutdown {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*reach)(PlayScene& play);
    bool cleared;      ///< the stage is saved as cleared
    size_t staffs;     ///< staffs in the save: one before, one more for a win
};

// GoogleTest finds this by its name and the argument's type, and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const Shutdown& shutdown, std::ostream* out) { *out << shutdown.name; }

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PlaySceneShutdownTest : public PlaySceneTest, public ::testing::WithParamInterface<Shutdown> {};

// Closing the window ends the engine as the run loop does, through the
// Director's purge: a stage whose last seal has gone stays won, saved once.
TEST_P(PlaySceneShutdownTest, ClosingTheWindowAfterTheLastSealKeepsTheWonStage)
{
    advance(2.3f);
    play->getBoard()->onScore(700);
    advance(0.6f);
    // Each case brings the board to its own moment from the same start: play under way and 700
    // points reported.
    GetParam().reach(*play);
    // The screen goes down with the director, so play must not be touched from here on.
    testing_support::purgeDirector();

    // The purge took the file layer, and with it the key that deciphers the save.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // These must be set again before savedStages() opens the file.
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    const ExSaveDataVector stages = savedStages();
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]->getBool("CLEAR_FLAG", false), GetParam().cleared);
    // Without a win no high score is stored and the default of 0 is what comes back.
    EXPECT_EQ(stages[0]->getInt("HIGH_SCORE", 0), GetParam().cleared ? 700 : 0) << "the score so far";
    EXPECT_EQ(readSaveFile()->getArray("MAGIC_DATA").size(), GetParam().staffs);
}

// The names double as test name suffixes, so they may hold only letters, digits and underscores.
// The four cases set a win not yet reported, which closing must save, against one already saved by
// the result, which closing must not save again.
INSTANTIATE_TEST_SUITE_P(
    Moments, PlaySceneShutdownTest,
    ::testing::Values(Shutdown{"DuringPlay", [](PlayScene&) {}, false, 1},
                      Shutdown{"DuringTheBonusPass",
                               [](PlayScene& play) {
                                   play.getBoard()->getBoard().setState(PuzzleBoard::BoardState::cleared);
                               },
                               true, 2},
                      Shutdown{"DuringTheResult",
                               [](PlayScene& play) {
                                   play.getBoard()->getBoard().setState(PuzzleBoard::BoardState::finished);
                                   play.getBoard()->onGameEnd(true);
                               },
                               true, 2},
                      Shutdown{"AfterAGameOver",
                               [](PlayScene& play) {
                                   // The finished state is shared by won and lost games, so it
                                   // alone must not be taken for a win.
                                   play.getBoard()->getBoard().setState(PuzzleBoard::BoardState::finished);
                                   play.getBoard()->onGameEnd(false);
                               },
                               false, 1}),
    [](const ::testing::TestParamInfo<Shutdown>& info) { return std::string(info.param.name); });

TEST_F(PlaySceneTest, LeavingFreezesTheScreenWhileItFadesOut)
{
    frames(1);
    // Stops at about 1.8 s, shortly before the intro would start play.
    advance(1.8f);
    pressBackspace();
    // Carries the clock to about 2.2 s, past the 2 s mark but still inside the fade. A screen that
    // kept running would have changed the board's state by now.
    advance(0.4f);
    ASSERT_NE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr) << "still fading";
    EXPECT_EQ(play->getBoard()->getState(), 0) << "the intro's start at 2 s must not come on a screen being left";
    // Guards the index in the next check, which would be out of range if the layer had gone.
    ASSERT_FALSE(childrenOfType<engine::LayerColor>(20).empty());
    EXPECT_EQ(childrenOfType<engine::LayerColor>(20)[0]->getOpacity(), 100) << "the dark layer stands where it was";
}

TEST_F(PlaySceneTest, AStageTheBoardRefusesMakesNoScreen)
{
    // Has to exist before the call, so that it catches the message logged during creation.
    testing_support::LogCapture log;
    // A refused stage gives null and not a half-built screen, so callers of create have to check
    // the result.
    EXPECT_EQ(PlayScene::create(9999), nullptr);
    EXPECT_TRUE(log.contains("PlayScene::addBoard: the board refused stage 9999"));
}

} // namespace
