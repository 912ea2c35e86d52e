#pragma once
/// The screen on which one stage is played: the board, the heroine, a
/// scrolling background, the score and moves counters, the two buttons that
/// turn the board and a drawn mouse cursor.
///
/// Its timeline: set-up and intro at once; two seconds later the game music
/// and play; then play until the board reports the end; the result (a clear
/// with its new staff, or a game over with a retry); two seconds after the
/// result a dialog; then a scene change. Backspace leaves for the quest list
/// at any moment. Every board report becomes an effect on the screen.
///
/// Saves: the stage stops being new at the set-up, and a clear records its
/// flag, best score and staff before the dialog shows. The stage is won as
/// soon as its last seal goes: every way off the screen during the bonus pass
/// that follows (Backspace, the window closed, any end of the game that tears
/// the engine down) saves the clear with the score so far, as the result
/// would; leaving before the last seal saves nothing.
///
/// Ownership: the board, the heroine, the counters and every effect are the
/// layer's children and go with it. The board's callbacks reach the layer
/// through pointers to it: the board is its child and never outlives it.
/// Main thread only.
///
/// Usage:
/// \code
/// if (PlayScene* play = PlayScene::create(stage)) {
///     engine::Scene* scene = engine::Scene::create();
///     scene->addChild(play);
///     director->replaceScene(engine::TransitionFade::create(0.5f, scene, engine::Color3B(0, 0, 0)));
/// }
/// \endcode

#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/core/Layer.h"
#include "game/puzzle/Staff.h"
#include "game/screens/VisibleArea.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class ActionInterval;
class FiniteTimeAction;
class Label;
} // namespace engine

class ExMenu;
class ExNumber;
class ExSprite;
class Hexie;
class PlayEffects;
class PuzzleTable;

class PlayScene : public engine::Layer {
public:
    /// Z orders of the screen's parts.
    enum Z : int {
        BACKGROUND_Z = 0,
        HEROINE_Z = 1,
        BOARD_Z = 9,
        UI_Z = 10,
        OVERLAY_Z = 20,
        RESULT_HEROINE_Z = 21,
        CURSOR_Z = 100,
    };

    /// A new autoreleased screen for stage `stageIndex`; null (logged) when the
    /// board refuses the stage or a part of the screen cannot be made.
    static PlayScene* create(int stageIndex);

    ~PlayScene() override;

    /// Leaving the running scene, by a scene change or the engine's tear-down:
    /// a stage won and still in its bonus pass is saved as cleared first.
    void onExit() override;

    /// The whole set-up: the parts in place, the board's reports bound, the
    /// music stopped, the intro started and the stage's "NEW_FLAG" saved.
    [[nodiscard]] bool initWithStage(int stageIndex);

    PuzzleTable* getBoard() const { return _board; }
    Hexie* getHeroine() const { return _heroine; }
    ExNumber* getScoreNumber() const { return _scoreNumber; }
    ExNumber* getMovesNumber() const { return _movesNumber; }
    ExMenu* getButtons() const { return _buttons; }
    ExSprite* getCursor() const { return _cursor; }

    /// Whether a scene change has begun; later requests to leave are ignored.
    bool isLeaving() const { return _leaving; }

    /// To the main menu's quest list through a 0.5 s fade through black.
    void leaveToMenu();

    /// Backspace: a stage won and still in its bonus pass is saved as cleared
    /// first, then the screen leaves for the quest list.
    void leaveByBackspace();

    /// To a new screen of the same stage, the same way.
    void retry();

protected:
    PlayScene();

private:
    [[nodiscard]] bool addBoard();
    [[nodiscard]] bool addScenery();
    [[nodiscard]] bool addButtons();
    [[nodiscard]] bool addCounters();
    /// A counter of `digits` digits anchored at its bottom right on `position`, at UI_Z; null (logged) on failure.
    ExNumber* addNumber(int digits, const engine::Point& position);
    void bindBoardEffects();
    void runIntro();

    /// A label of `ansiText` (code page 932) added at UI_Z; false (logged) without the font.
    [[nodiscard]] bool addLabel(const char* ansiText, const engine::Point& position, const engine::Point& anchor,
                                float scale);

    /// The moves counter shows `moves`, with a bump when that is a change.
    void showMoves(int moves);
    /// The score counter's value once its count ends.
    double finalScore() const;

    void showResult(bool cleared);
    void showClear();
    /// The staff won: generated from the score so far, and saved with the
    /// clear, the best score and the quest list's reset, on the first call only.
    Staff saveClear();
    /// `saveClear` when the last seal has gone and the result has not come yet.
    void keepWonStage();
    void showGameOver();
    /// "くりあ！" or "げーむおーばー": rises, grows by `growth`, fades in and
    /// spins about x; `afterRise` (may be null) runs when it has risen.
    void showResultTitle(const char* ansiText, engine::ActionInterval* growth, engine::FiniteTimeAction* afterRise);
    /// A dialog at `position` whose OK runs `ok` and whose cancel runs `cancel`.
    void openDialog(const char* ansiText, int kind, const engine::Size& size, float textScale,
                    const engine::Point& position, std::function<void()> ok, std::function<void()> cancel);

    /// Replace the running scene by a new one holding `makeNext()`, once.
    void leaveFor(const std::function<engine::Layer*()>& makeNext);

    PuzzleTable* _board = nullptr;
    Hexie* _heroine = nullptr;
    ExNumber* _scoreNumber = nullptr;
    ExNumber* _movesNumber = nullptr;
    ExMenu* _buttons = nullptr;
    ExSprite* _cursor = nullptr;
    int _stage = 0;
    VisibleArea _area; ///< as it was at set-up
    std::unique_ptr<PlayEffects> _effects;
    std::optional<Staff> _reward; ///< the staff won, once the clear is saved
    bool _leaving = false;
};
