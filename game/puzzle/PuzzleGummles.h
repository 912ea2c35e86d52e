#pragma once
/// The sprite of one cell's piece on the puzzle board: it shows the piece the
/// board's model holds for that cell and plays its animations.
///
/// The piece's fields (kind, state, group, flags, time stamp) live in the
/// board's record of the cell, which the accessors read and write; the rules
/// that change them live in `PuzzleBoard`. So the operations named after what
/// happens to a piece (`vanish`, `fallFrom`, `swapWith`, ...) hand over to the
/// board, and the board shows their effect through the `run...` animations
/// here, whose ends call the board's completions back (`finishVanish`,
/// `onLanded`, `onBounced`). A sprite never moves to another cell.
///
/// The board (not retained) must outlive the sprite; the board's table keeps
/// both for the whole stage. Main thread only.
///
/// Usage:
/// \code
/// PuzzleGummles* piece = PuzzleGummles::create(board, PuzzleBoard::indexOf(3, 0));
/// table->addChild(piece, 2);
/// piece->fallFrom(Point(-32, 160)); // the board checks, then runFall animates
/// \endcode

#include "engine/base/Color3B.h"
#include "game/puzzle/PuzzleCellSprite.h"

#include <array>
#include <functional>

namespace engine {
class FiniteTimeAction;
} // namespace engine

class PuzzleBoard;

class PuzzleGummles : public PuzzleCellSprite {
public:
    /// A new autoreleased sprite for the piece of cell `index` of `board`,
    /// resting on the cell's centre (its base position) and showing the
    /// record's kind; null (logged) when the piece frames are missing.
    static PuzzleGummles* create(PuzzleBoard& board, int index);

    /// \name The board's record of this piece
    /// @{
    bool isEnabled() const;
    void setEnabled(bool enabled);
    /// 0 empty, 1 idle, 2 vanishing, 3 marked, 4 moving.
    int getState() const;
    void setState(int state);
    /// -1 none, 0 ... plain, 10 ... 15 special. Setting it does not redraw: see `updateImage`.
    int getKind() const;
    void setKind(int kind);
    /// The piece's cell, given at creation. A piece never changes cells (kinds
    /// and states move, the sprites stay), so the cell has no setter.
    int getI() const { return _index / 9; }
    int getJ() const { return _index % 9; }
    int getGroup() const;
    void setGroup(int group);
    bool isSelected() const;
    bool isWobbling() const;
    /// Seconds on the monotonic clock of the last creation, move, landing or tap selection.
    double getTimeStamp() const;
    /// @}

    /// \name What happens to the piece (the board's rules)
    /// @{
    void vanish(float duration, float before, float after);
    void fallFrom(const engine::Point& start);
    void moveFrom(const engine::Point& start);
    void bounceVia(const engine::Point& via);
    /// False, and nothing done, unless both pieces are idle.
    bool swapWith(const PuzzleGummles& other);
    void bounceWith(const PuzzleGummles& other);
    void startWobble();
    /// The ends of the animations.
    void finishVanish();
    void onLanded();
    void onBounced();
    /// @}

    /// \name Showing it
    /// @{

    /// Show the record's kind.
    void updateImage();
    /// Hidden for kind -1; a plain kind k as "gummle<k>.png" in white; the
    /// specials as "gem0.png" (10, 12, 14) or "gem1.png" (11, 13, 15) tinted
    /// yellow (thunder), green (storm) or red (fire).
    void showKind(int kind);
    /// The colour of the effect of this piece's removal: a hue of its own for
    /// the plain kinds 0 ... 7, black for the others, a special's own tint.
    engine::Color3B getEffectColor() const;

    /// Each `run...` stops the piece's actions first, unless it says otherwise.
    /// Wait `before`, fade out growing to 1.5 over `duration`, wait `after`, then `finishVanish`.
    void runVanish(float duration, float before, float after);
    /// Start at `start`, shown, and move in a straight line to the base position over `duration`, then `onLanded`.
    void runFall(const engine::Point& start, float duration);
    /// Start at `start` and curve into the base position, then `onLanded`.
    void runMove(const engine::Point& start);
    /// Curve from where the piece is to `via`, and from there back to the base position, then `onBounced`.
    void runBounce(const engine::Point& via);
    /// Move through the four points, one step each, for ever (alongside whatever runs).
    void runWobble(const std::array<engine::Point, 4>& points);
    /// One half of the shuffle's wave: wait `firstDelay`, fade out growing to
    /// 1.5 (or fade in, `fadingIn`) over 0.3 s, wait `secondDelay`, then `done`.
    void runShuffleHalf(float firstDelay, float secondDelay, bool fadingIn, std::function<void()> done);
    /// `done` after `delay`, alongside whatever runs; stopping the piece cancels it.
    void runAfter(float delay, std::function<void()> done);
    /// @}

private:
    PuzzleGummles(PuzzleBoard& board, int index);

    void showCell() override;
    void runAnimation(engine::FiniteTimeAction* action);
};
