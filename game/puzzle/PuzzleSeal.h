#pragma once
/// The sprite of one cell's seal on the puzzle board: full ("seal0.png"),
/// weak ("seal1.png") or gone. Its level lives in the board's model; the
/// sprite shows it.
///
/// The board (not retained) must outlive the sprite. Main thread only.
///
/// Usage:
/// \code
/// PuzzleSeal* seal = PuzzleSeal::create(board, index);
/// table->addChild(seal, 0);
/// seal->damage(); // 2 -> 1: the weak seal shows
/// \endcode

#include "game/puzzle/PuzzleCellSprite.h"

class PuzzleBoard;

class PuzzleSeal : public PuzzleCellSprite {
public:
    /// A new autoreleased seal sprite for cell `index` of `board`, on the
    /// cell's centre, showing the board's level; null (logged) without the frame.
    static PuzzleSeal* create(PuzzleBoard& board, int index);

    /// 0 none, 1 weak, 2 full.
    int getLevel() const;

    /// One level less (none stays none), through the board; the new level.
    int damage();

    /// Show `level`: 2 full, 1 weak, anything else hidden.
    void showLevel(int level);

private:
    PuzzleSeal(PuzzleBoard& board, int index);

    void showCell() override;
};
