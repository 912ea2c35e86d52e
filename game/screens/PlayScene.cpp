/*
 * Builds one stage's screen and drives it from the intro to the scene change. The board leads: its
 * callbacks, bound once during set-up, feed the counters, the effects and the heroine, and its end
 * report opens the result. Timing hangs on action sequences run by the layer, the overlays and the
 * titles, so pausing the nodes stops the whole timeline. A clear can be saved from the result,
 * from Backspace or from onExit, and the stored reward makes these paths write it once. Both ways
 * out, to the menu and to a retry, go through leaveFor, which lets one scene change through.
 */
#include "game/screens/PlayScene.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateBy.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/text/Label.h"
#include "game/ExSaveData.h"
#include "game/GameHelpers.h"
#include "game/GameRandom.h"
#include "game/SoundManager.h"
#include "game/puzzle/PuzzleTable.h"
#include "game/puzzle/Staff.h"
#include "game/screens/DrawnCursor.h"
#include "game/screens/KanaText.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/MenuQuestLayer.h"
#include "game/screens/PlayEffects.h"
#include "game/screens/PlaySaves.h"
#include "game/screens/ReleaseListener.h"
#include "game/screens/ScrollingBackground.h"
#include "game/screens/StaffCard.h"
#include "game/screens/StaffGenerator.h"
#include "game/ui/Dialog.h"
#include "game/ui/ExMenu.h"
#include "game/ui/ExMenuItem.h"
#include "game/ui/ExNumber.h"
#include "game/ui/Hexie.h"
#include "game/ui/MenuButtons.h"

#include <limits>

namespace {

// UI texts in code page 932, the readable text beside each.
constexpr const char SCORE_TITLE[] = "\x83\x58\x83\x52\x83\x41";                           // スコア
constexpr const char MOVES_TITLE[] = "\x82\xcc\x82\xb1\x82\xe8";                           // のこり
constexpr const char MOVES_UNIT[] = "\x82\xa9\x82\xa2";                                    // かい
constexpr const char READY[] = "\x82\xe6\x81\x60\x82\xa2";                                 // よ～い
constexpr const char START[] = "\x82\xb7\x82\xbd\x81\x60\x82\xc6\x81\x49";                 // すた～と！
constexpr const char SHUFFLE[] = "\x83\x56\x83\x83\x83\x62\x83\x74\x83\x8b\x81\x49";       // シャッフル！
constexpr const char CLEARED[] = "\x82\xad\x82\xe8\x82\xa0\x81\x49";                       // くりあ！
constexpr const char GAME_OVER[] = "\x82\xb0\x81\x5b\x82\xde\x82\xa8\x81\x5b\x82\xce\x81\x5b"; // げーむおーばー
constexpr const char NEW_STAFF[] = "\x82\xa0\x82\xbd\x82\xe7\x82\xb5\x82\xa2\x82\xc2\x82\xa6\x82\xf0\n"
                                   "\x82\xc4\x82\xc9\x82\xa2\x82\xea\x82\xbd\x81\x49"; // あたらしいつえを\nてにいれた！
constexpr const char RETRY[] = "\x83\x8a\x83\x67\x83\x89\x83\x43\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48"; // リトライしますか？

// Shared by the wait before the board starts and the wait before the overlay lifts and the music
// begins; these belong together, so change them through this constant.
constexpr float INTRO_SECONDS = 2.0f;
constexpr float FADE_SECONDS = 0.5f;
constexpr std::uint8_t DARK_OPACITY = 100;
const engine::Color3B BLACK(0, 0, 0);

/// Stops `screen` and everything in it where it stands: its actions and its
/// per-frame updates no longer advance, while it is still drawn.
void freeze(engine::Node* screen)
{
    // The collection holds the descendants, so the screen itself is added after it. Pausing a node
    // does not reach its children, which is why every node is paused separately.
    engine::Vector<engine::Node*> nodes = collectDescendants(screen, std::numeric_limits<int>::max());
    nodes.pushBack(screen);
    for (engine::Node* node : nodes) {
        // Scheduled updates and actions are kept by two managers. Pausing in the scheduler alone
        // would let this node's sequences run on, with the callbacks inside them.
        node->getScheduler()->pauseTarget(node);
        node->getActionManager()->pauseTarget(node);
    }
}

/// A black layer of `opacity` over the whole screen.
engine::LayerColor* createDarkLayer(std::uint8_t opacity)
{
    engine::LayerColor* dark = engine::LayerColor::createWithColor(engine::Color4B(0, 0, 0, opacity));
    if (dark)
        dark->setPosition(engine::Point(0, 0));
    return dark;
}

} // namespace

PlayScene* PlayScene::create(int stageIndex)
{
    return engine::createWith("PlayScene::create", new PlayScene(),
                              [stageIndex](PlayScene* scene) { return scene->initWithStage(stageIndex); });
}

// Constructor and destructor are defined here, where PlayEffects is a complete type; the header
// has just a forward declaration, which the unique_ptr could not delete.
PlayScene::PlayScene() = default;

PlayScene::~PlayScene() = default;

bool PlayScene::initWithStage(int stageIndex)
{
    if (!Layer::init())
        return false;
    _stage = stageIndex;
    // Taken before the parts are added, since their positions are worked out from it.
    _area = VisibleArea();
    if (!addBoard() || !addScenery() || !addButtons() || !addCounters())
        return false;
    // Needs the board and both counters in place, as it keeps plain pointers to them. The
    // callbacks bound next use this object in turn.
    _effects = std::make_unique<PlayEffects>(this, _board, _scoreNumber, _movesNumber);
    bindBoardEffects();
    _cursor = addDrawnCursor(this, CURSOR_Z);
    if (!_cursor)
        return false;
    addKeyReleaseListener(this, engine::EventKeyboard::KeyCode::KEY_BACKSPACE, [this] { leaveByBackspace(); });
    // Silence lasts through the intro until its overlay starts the game music.
    SoundManager::getInstance()->stopBgm();
    // The intro is the first step of an action, so it begins when the layer's actions first run
    // and not inside this set-up. Play starts 2 s later from the same sequence, and freezing the
    // layer during the intro therefore also holds back startPlay.
    runAction(engine::Sequence::create(engine::CallFunc::create([this] { runIntro(); }),
                                       engine::DelayTime::create(INTRO_SECONDS),
                                       engine::CallFunc::create([this] { _board->startPlay(); }), nullptr));
    _board->onGameEnd = [this](bool cleared) { showResult(cleared); };
    // Comes after every step that can fail, so a screen that could not be built leaves the stage
    // marked as new. The result is not needed: a failed write does not stop the play.
    PlaySaves::markStarted(*ExSaveData::getInstance(), _stage);
    return true;
}

void PlayScene::leaveToMenu()
{
    leaveFor([] { return MainMenuScene::create(1); });
}

void PlayScene::onExit()
{
    // Closing the window tears the engine down through here, with no
    // Backspace and no result to save what the player has won.
    keepWonStage();
    // The base call comes last, so the board is still in place when its state is read above. After
    // an ordinary exit from a saved clear, nothing is written again.
    Layer::onExit();
}

void PlayScene::leaveByBackspace()
{
    // The save must come before leaveToMenu, which builds the menu at once: the store then already
    // holds the clear. During a running fade a further Backspace does nothing.
    if (!_leaving)
        keepWonStage();
    leaveToMenu();
}

void PlayScene::retry()
{
    leaveFor([stage = _stage] { return PlayScene::create(stage); });
}

bool PlayScene::addBoard()
{
    _board = PuzzleTable::create(_stage);
    if (!_board)
        ENGINE_FAIL(false, "the board refused stage %d", _stage);
    // The halves are cut to whole numbers to keep the board off fractional positions: a width of
    // 375 gives 187.5 and then 187.
    _board->setPosition(_area.at(static_cast<float>(static_cast<int>(_area.width() * 0.5f)),
                                static_cast<float>(static_cast<int>(_area.height() * 0.5f))));
    addChildWithZOrder(_board, BOARD_Z);
    return true;
}

bool PlayScene::addScenery()
{
    _heroine = Hexie::create();
    if (!_heroine || !addScrollingBackground(this, hsvToRgb({0, 100, 100}), BACKGROUND_Z))
        return false;
    _heroine->setPosition(_area.at(_area.width() - 56.0f, _area.height() - 56.0f));
    _heroine->setScale(1.5f);
    addChildWithZOrder(_heroine, HEROINE_Z);
    return true;
}

bool PlayScene::addButtons()
{
    PuzzleTable* board = _board;
    // Every press sounds, also one the board refuses (during the intro, while
    // the board still moves).
    ExMenuItem* left =
        createMenuButton("left", _area.at(36.0f, 36.0f), [board](engine::Ref*) { board->rotateLeft(); });
    ExMenuItem* right = createMenuButton("right", _area.at(_area.width() - 36.0f, 36.0f),
                                         [board](engine::Ref*) { board->rotateRight(); });
    // A single missing button means no menu at all, and the set-up fails.
    _buttons = left && right ? createSoundMenu({left, right}) : nullptr;
    if (!_buttons)
        return false;
    _buttons->setBaseEnabled(false);
    addChildWithZOrder(_buttons, UI_Z);
    return true;
}

bool PlayScene::addCounters()
{
    const float top = _area.height();
    // The chain stops at the first part that fails; the bracketed assignments store a counter and
    // test it for null in one go. Counters are anchored on their right edge and grow to the left,
    // so the moves number ends at 66 and its unit starts at 74, with the same gap for one digit or
    // three.
    return addLabel(SCORE_TITLE, _area.at(12.0f, top - 32.0f), engine::Point(0, 0), 0.8f)
        && (_scoreNumber = addNumber(8, _area.at(90.0f, top - 48.0f)))
        && addLabel(MOVES_TITLE, _area.at(12.0f, top - 80.0f), engine::Point(0, 0), 0.8f)
        && (_movesNumber = addNumber(3, _area.at(66.0f, top - 96.0f)))
        && addLabel(MOVES_UNIT, _area.at(74.0f, top - 96.0f), engine::Point(0, 0), 0.5f);
}

ExNumber* PlayScene::addNumber(int digits, const engine::Point& position)
{
    ExNumber* number = ExNumber::create(digits);
    if (!number)
        return nullptr;
    number->setPosition(position);
    number->setAnchorPoint(engine::Point(1, 0));
    addChildWithZOrder(number, UI_Z);
    return number;
}

void PlayScene::bindBoardEffects()
{
    PlayEffects* effects = _effects.get();
    // The counter runs up to the score over time, so what it displays can lag behind the board;
    // finalScore allows for that.
    _board->onScore = [this](int score) { _scoreNumber->countTo(score); };
    _board->onMoves = [this](int moves) { showMoves(moves); };
    _board->onPieceRemoved = [effects](const engine::Point& at, const engine::Color3B& colour) {
        effects->explode(at, colour);
        effects->sendScoreStar(at, colour);
    };
    _board->onBonusPiece = [effects](const engine::Point& at) { effects->sendBonusStar(at); };
    _board->onSpecialMerge = [effects](const engine::Point& piece, const engine::Point& special) {
        effects->sendMergeStar(piece, special);
    };
    // Each special's strike also makes the heroine attack.
    const auto strike = [effects, heroine = _heroine](void (PlayEffects::*effect)(const engine::Point&)) {
        // Builds the handler for one kind of strike, with the effect chosen by a member pointer.
        // Everything is captured by value because the handler stays in the board long after
        // `strike` has gone out of scope.
        return [effects, heroine, effect](const engine::Point& cell) {
            heroine->setState(1);
            (effects->*effect)(cell);
        };
    };
    _board->onThunderCell = strike(&PlayEffects::strikeThunder);
    _board->onStormCell = strike(&PlayEffects::strikeStorm);
    _board->onFireCell = strike(&PlayEffects::strikeFire);
    _board->onShuffle = [effects] { effects->popText(SHUFFLE); };
}

void PlayScene::runIntro()
{
    SoundManager::getInstance()->playVoice("vo_start.dat");
    if (engine::LayerColor* dark = createDarkLayer(DARK_OPACITY)) {
        addChildWithZOrder(dark, OVERLAY_Z);
        // Dark for 2 s, then the music starts, the layer clears in 0.2 s and removes itself at 2.2
        // s.
        dark->runAction(engine::Sequence::create(
            engine::DelayTime::create(INTRO_SECONDS),
            engine::CallFunc::create([] { SoundManager::getInstance()->playBgm("bgm_game.dat"); }),
            engine::FadeTo::create(0.2f, 0), engine::RemoveSelf::create(), nullptr));
    }
    _effects->popText(READY);
    if (engine::Label* start = createKanaLabel(START)) {
        start->setPosition(_area.centre());
        // Zero scale keeps the text out of sight while the first word shows. From 1 s to 2 s it
        // grows to double size and fades away, and it is gone as play begins.
        start->setScale(0.0f);
        addChildWithZOrder(start, OVERLAY_Z);
        start->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f),
            engine::Spawn::create(engine::EaseSineOut::create(engine::ScaleTo::createWithScale(1.0f, 2.0f)),
                                  engine::EaseSineIn::create(engine::FadeTo::create(1.0f, 0)), nullptr),
            engine::RemoveSelf::create(), nullptr));
    }
}

bool PlayScene::addLabel(const char* ansiText, const engine::Point& position, const engine::Point& anchor, float scale)
{
    engine::Label* label = createKanaLabel(ansiText);
    if (!label)
        return false;
    label->setPosition(position);
    label->setAnchorPoint(anchor);
    label->setScale(scale);
    addChildWithZOrder(label, UI_Z);
    return true;
}

void PlayScene::showMoves(int moves)
{
    // During a count the value on display is a passing one, so the target is what the new number
    // is compared with.
    const double shown = _movesNumber->isCounting() ? _movesNumber->getTarget() : _movesNumber->getValue();
    if (shown != moves) {
        // A bump cut short would leave the number squashed, and a second one running beside it
        // would fight over the scale. Stopping and resetting first makes each bump start from
        // normal size.
        _movesNumber->stopAllActions();
        _movesNumber->setScale(1.0f);
        // Squeezes to half width and one and a half times the height in 0.1 s, then springs back
        // past normal size and settles in 0.2 s.
        _movesNumber->runAction(engine::Sequence::create(
            engine::EaseSineOut::create(engine::ScaleTo::createWithScaleXY(0.1f, 0.5f, 1.5f)),
            engine::EaseBackOut::create(engine::ScaleTo::createWithScale(0.2f, 1.0f)), nullptr));
    }
    // Set directly, unlike the score, so the moves left are exact at once.
    _movesNumber->setValue(moves);
}

double PlayScene::finalScore() const
{
    // With 800 on display and a count to 1200 under way, this gives 1200, so a save in mid-count
    // loses no points.
    return _scoreNumber->isCounting() ? _scoreNumber->getTarget() : _scoreNumber->getValue();
}

void PlayScene::showResult(bool cleared)
{
    // Starts fully transparent and darkens to the intro's level in 0.2 s.
    if (engine::LayerColor* dark = createDarkLayer(0)) {
        addChildWithZOrder(dark, OVERLAY_Z);
        dark->runAction(engine::FadeTo::create(0.2f, DARK_OPACITY));
    }
    _buttons->setEnabled(false);
    // The dark layer at OVERLAY_Z covers the board and the counters; one step above it, the
    // heroine stays bright.
    _heroine->setLocalZOrder(RESULT_HEROINE_Z);
    if (cleared)
        showClear();
    else
        showGameOver();
}

void PlayScene::showClear()
{
    SoundManager* sound = SoundManager::getInstance();
    sound->playBgm("bgm_victory.dat");
    sound->playVoice(engine::formatString("vo_victory%d.dat", randomInt(0, 4)));
    _heroine->setState(2);
    // No follow-up after the rise here: the dialog is opened by the card's sequence below.
    showResultTitle(CLEARED, engine::EaseBounceOut::create(engine::ScaleTo::createWithScale(1.0f, 2.0f)), nullptr);

    // Saved at once and not when the dialog is confirmed, so leaving during the 2 s wait loses
    // nothing. If the clear was saved earlier, the card shows that same staff.
    const Staff reward = saveClear();
    if (StaffCard* card = StaffCard::create(reward)) {
        card->setPosition(_area.centre() + engine::Point(0, -90));
        card->setScale(0.0f);
        addChildWithZOrder(card, OVERLAY_Z);
        // The card waits unseen at zero scale. At 2 s the dialog opens, and the card then pops up
        // below its text in 0.3 s.
        card->runAction(engine::Sequence::create(
            engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
                // OK and cancel both lead to the menu, as a clear offers no other choice.
                openDialog(NEW_STAFF, 0, engine::Size(220, 100), 0.75f,
                           _area.centre() + engine::Point(0, 20), [this] { leaveToMenu(); },
                           [this] { leaveToMenu(); });
            }),
            engine::EaseBackOut::create(engine::ScaleTo::createWithScale(0.3f, 1.0f)), nullptr));
    }
}

Staff PlayScene::saveClear()
{
    // A stored reward means the clear has been recorded. Without this check, the result followed
    // by onExit would generate and append a second staff for one win.
    if (_reward)
        return *_reward;
    // One score feeds both the staff and the record, and it is the end value of a running count.
    const double score = finalScore();
    _reward = StaffGenerator::generate(static_cast<float>(score), static_cast<float>(_stage));
    bool firstClear = false;
    PlaySaves::recordClear(*ExSaveData::getInstance(), _stage, score, *_reward, firstClear);
    // Clearing a stage again leaves the quest list's offset alone.
    if (firstClear)
        MenuQuestLayer::resetListOffset = true;
    return *_reward;
}

// Can be called at any moment and more than once: before the clear it does nothing, and after a
// save it changes nothing.
void PlayScene::keepWonStage()
{
    // The stage is won once its last seal has gone: a player who leaves
    // during the bonus pass keeps the clear, the score so far and the staff.
    if (_board->getBoard().getState() == PuzzleBoard::BoardState::cleared)
        saveClear();
}

void PlayScene::showGameOver()
{
    SoundManager* sound = SoundManager::getInstance();
    sound->playBgm("bgm_gameover.dat");
    sound->playVoice(engine::formatString("vo_gameover%d.dat", randomInt(0, 2)));
    _heroine->setState(3);
    // The dialog opens when the title has risen, after a 1 s wait and a 1 s move. OK plays the
    // stage again, cancel goes to the menu, and nothing is saved on this path.
    showResultTitle(GAME_OVER, engine::EaseBackOut::create(engine::ScaleTo::createWithScale(1.0f, 2.0f)),
                    engine::CallFunc::create([this] {
                        openDialog(RETRY, 1, engine::Size(250, 150), 1.0f, _area.centre(),
                                   [this] { retry(); }, [this] { leaveToMenu(); });
                    }));
}

void PlayScene::showResultTitle(const char* ansiText, engine::ActionInterval* growth,
                                engine::FiniteTimeAction* afterRise)
{
    engine::Label* title = createKanaLabel(ansiText);
    if (!title)
        return;
    const engine::Point centre = _area.centre();
    title->setPosition(centre);
    title->setOpacity(0);
    // Flat and transparent at first; `growth` must bring the vertical scale up, or the title stays
    // invisible.
    title->setScaleY(0.0f);
    addChildWithZOrder(title, OVERLAY_Z);
    // A null `afterRise` ends the rise's list after the move.
    engine::FiniteTimeAction* rise = engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::MoveTo::create(1.0f, centre + engine::Point(0, 100)), afterRise,
        nullptr);
    // All four run side by side. In the first second the title grows, fades in and spins while the
    // rise still waits; in the next it moves up 100. The spin of 3600 degrees is ten full turns,
    // so the text ends upright.
    title->runAction(engine::Spawn::create(
        rise, growth, engine::FadeIn::create(1.0f),
        engine::EaseSineOut::create(engine::RotateBy::createWithAngleXY(1.0f, 3600.0f, 0.0f)), nullptr));
}

void PlayScene::openDialog(const char* ansiText, int kind, const engine::Size& size, float textScale,
                           const engine::Point& position, std::function<void()> ok, std::function<void()> cancel)
{
    // The dialog is given UTF-8, while the texts above are in code page 932.
    Dialog* dialog = Dialog::create(ansiToUtf8(ansiText), kind, static_cast<unsigned>(size.width),
                                    static_cast<unsigned>(size.height), textScale);
    if (!dialog)
        return;
    dialog->setOkCallback(std::move(ok));
    dialog->setCancelCallback(std::move(cancel));
    dialog->setPosition(position);
    dialog->setBaseEnabled(false);
    addChildWithZOrder(dialog, OVERLAY_Z);
}

void PlayScene::leaveFor(const std::function<engine::Layer*()>& makeNext)
{
    // A second request during the fade, such as Backspace after OK, must not build another screen
    // or replace the scene again.
    if (_leaving)
        return;
    // The next screen is built while this one is still live. If that fails, nothing here has
    // changed yet and the player can go on or try again.
    engine::Layer* next = makeNext();
    engine::Scene* scene = next ? engine::Scene::create() : nullptr;
    if (!scene)
        ENGINE_FAIL_VOID("the next screen could not be made; staying on stage %d", _stage);
    scene->addChild(next);
    engine::TransitionFade* fade = engine::TransitionFade::create(FADE_SECONDS, scene, BLACK);
    if (!fade)
        return;
    // Set once nothing more can fail: set earlier, a failed attempt would block every later one.
    _leaving = true;
    // The screen stays on view while the fade runs: frozen, an intro or a
    // clear under way neither starts its music over the next screen nor
    // saves a result after the player has left.
    freeze(this);
    engine::Director::getInstance()->replaceScene(fade);
}
