#pragma once
/// The play field of one stage on screen: a 9 × 9 grid of cells with their
/// pieces, seals, ice and nets, clipped to the stage's shape, played by touch
/// and turned by a quarter on request.
///
/// The board's data and rules are `PuzzleBoard`'s; the table is its face. It
/// builds one sprite of each kind per cell, shows whatever the model changes,
/// plays its animations with actions and calls the model's completions back
/// when they end (it is the model's `PuzzleBoardView`), turns touches into
/// cells and finger offsets for the model, runs the model's update every
/// frame, and reports to the play screen through the eleven callbacks below.
/// An unbound callback is left out.
///
/// Cell (i, j), i the column from the left and j the row from the bottom, is
/// centred at (-128 + 32 i, -128 + 32 j) in the table's own space; the table's
/// anchor is its origin. Main thread only.
///
/// Usage:
/// \code
/// PuzzleTable* table = PuzzleTable::create(stage);   // null: the stage cannot be played
/// table->onScore = [score](int points) { score->setValue(points); };
/// table->onGameEnd = [this](bool cleared) { showResult(cleared); };
/// scene->addChild(table, 9);
/// ...
/// table->startPlay();                                // when the intro ends
/// \endcode

#include "engine/base/Color3B.h"
#include "engine/nodes/ClippingNode.h"
#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleBoardView.h"
#include "game/ui/ExProtocol.h"

#include <array>
#include <functional>
#include <vector>

namespace engine {
class Event;
class Sprite;
class Touch;
} // namespace engine

class PuzzleBlock;
class PuzzleGummles;
class PuzzleSeal;
class StageTable;
struct Staff;

class PuzzleTable : public engine::ClippingNode, public ExProtocol, private PuzzleBoardView {
public:
    /// A new autoreleased table for stage `stage` of "stage.dat" with the
    /// staff equipped in the save store; null, logged with the stage and the
    /// fault, when the table or the stage cannot be played.
    static PuzzleTable* create(int stage);

    /// The same with the stage table and the staff given.
    static PuzzleTable* createWith(int stage, const StageTable& table, const Staff& staff);

    ~PuzzleTable() override;

    /// Read "stage.dat" and the equipped staff, then `initWithStageTable`.
    [[nodiscard]] bool initWithStage(int stage);

    /// Build the board: the cells' stencil and backgrounds, one piece, seal and
    /// block sprite per cell, the stage laid out with the staff's bonuses and
    /// starting specials (set-up state, pieces disabled), the touch listener
    /// and the per-frame update. False when the stage or the staff cannot be played.
    [[nodiscard]] bool initWithStageTable(int stage, const StageTable& table, const Staff& staff);

    /// 0 set-up, 1 playing, 2 turning, 3 cleared (bonus pass), 4 finished.
    virtual int getState() const;
    virtual void setState(int state);

    /// Play begins: state 1, every piece animated from now on.
    void beginPlay();

    /// The quarter turns, anticlockwise and clockwise on screen, each costing
    /// a move; only on a settled board in play, otherwise nothing happens.
    /// True when the turn started.
    bool rotateLeft();
    bool rotateRight();

    /// The model's frame: set-up settles, play resolves and decides the end,
    /// a cleared board runs its bonus pass.
    void update(float delta) override;

    /// \name Touches (bound to the table's swallowing one-by-one listener)
    /// @{
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// @}

    /// \name Callbacks (positions in the table's space)
    /// @{
    std::function<void(int score)> onScore;
    /// Every frame of set-up and play, and after each bonus conversion.
    std::function<void(int moves)> onMoves;
    /// Bound by the table to `beginPlay`; the play screen calls it when its intro ends.
    std::function<void()> startPlay;
    /// Once, when the stage ends.
    std::function<void(bool cleared)> onGameEnd;
    /// A piece starts vanishing by a match or an effect, or half a second into a bonus conversion.
    std::function<void(engine::Point position, engine::Color3B colour)> onPieceRemoved;
    std::function<void(engine::Point position)> onBonusPiece;
    /// A member of a group of four or more, and where the special forms.
    std::function<void(engine::Point piece, engine::Point special)> onSpecialMerge;
    /// A cell in the area of a firing thunder, storm or fire special: its centre.
    std::function<void(engine::Point cell)> onThunderCell;
    std::function<void(engine::Point cell)> onStormCell;
    std::function<void(engine::Point cell)> onFireCell;
    /// A shuffle starts during play.
    std::function<void()> onShuffle;
    /// @}

    /// \name The board and its sprites
    /// @{
    PuzzleBoard& getBoard() { return _board; }
    PuzzleGummles* getPiece(int index) const { return _pieces[index]; }
    PuzzleSeal* getSeal(int index) const { return _seals[index]; }
    PuzzleBlock* getBlock(int index) const { return _blocks[index]; }
    engine::Sprite* getStencilCell(int index) const { return _stencils[index]; }
    /// @}

protected:
    PuzzleTable();

private:
    /// A shuffled piece whose new kind shows next, by fading in.
    struct FadeIn {
        int index;
        float firstDelay;
        float secondDelay;
    };

    [[nodiscard]] bool buildCells();
    void listenToTouches();
    int cellUnder(const engine::Point& location) const;
    void startFadeIns();
    void finishTurn(PuzzleBoard::Turn direction);

    /// \name The model's view
    /// @{
    double now() override;
    engine::Point piecePosition(int index) override;
    void stopPiece(int index) override;
    void showPiece(int index, int kind) override;
    void setPieceOpacity(int index, std::uint8_t opacity) override;
    void setPieceScale(int index, float scale) override;
    void dragPiece(int index, const engine::Point& fingerOffset) override;
    void restPiece(int index) override;
    void runVanish(int index, float duration, float before, float after) override;
    void runFall(int index, const engine::Point& start, float duration) override;
    void runMove(int index, const engine::Point& start) override;
    void runBounce(int index, const engine::Point& via) override;
    void runWobble(int index, const std::array<engine::Point, 4>& points) override;
    void runShuffleWave(int index, float firstDelay, float secondDelay) override;
    void runBonusRemovalReport(int index, float delay) override;
    void runTurn(PuzzleBoard::Turn direction) override;
    void showSeal(int index, int level) override;
    void showBlock(int index, PuzzleBoard::BlockKind kind) override;
    void runBlockBreak(int index, float duration) override;
    void showCell(int index, bool exists) override;
    void playSe(const std::string& name) override;
    void playVoice(const std::string& name) override;
    void scoreChanged(int score) override;
    void pieceRemoved(int index, const engine::Point& position) override;
    void specialMerged(const engine::Point& piece, const engine::Point& special) override;
    void specialCell(int specialKind, const engine::Point& cell) override;
    void shuffleStarted() override;
    void movesChanged(int moves) override;
    void bonusPiece(int index, const engine::Point& position) override;
    void gameEnded(bool cleared) override;
    /// @}

    PuzzleBoard _board;
    // Children of the table (the stencil cells of its stencil), which keeps them.
    std::array<PuzzleGummles*, PuzzleBoard::cellCount> _pieces{};
    std::array<engine::Sprite*, PuzzleBoard::cellCount> _stencils{};
    std::array<PuzzleSeal*, PuzzleBoard::cellCount> _seals{};
    std::array<PuzzleBlock*, PuzzleBoard::cellCount> _blocks{};
    std::vector<FadeIn> _fadeIns;
    /// Where the claimed touch began, in GL coordinates.
    engine::Point _touchStart;
};
