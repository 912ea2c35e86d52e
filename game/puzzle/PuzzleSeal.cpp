/*
 * Shows the board's seal level for one cell as a full frame, a weak frame or nothing, and passes
 * damage on to the board.
 */
#include "game/puzzle/PuzzleSeal.h"

#include "game/GameHelpers.h"
#include "game/puzzle/PuzzleBoard.h"

PuzzleSeal::PuzzleSeal(PuzzleBoard& board, int index)
    : PuzzleCellSprite(board, index)
{
}

PuzzleSeal* PuzzleSeal::create(PuzzleBoard& board, int index)
{
    return createOnCell("PuzzleSeal::create", new PuzzleSeal(board, index), "seal0.png");
}

void PuzzleSeal::showCell()
{
    showLevel(getLevel());
}

int PuzzleSeal::getLevel() const
{
    return _board.sealLevel(_index);
}

int PuzzleSeal::damage()
{
    return _board.damageSeal(_index);
}

void PuzzleSeal::showLevel(int level)
{
    setVisible(level == 1 || level == 2);
    // A hidden seal keeps its last frame, since each level that shows picks one again.
    if (isVisible())
        ::setSpriteFrameByName(this, level == 2 ? "seal0.png" : "seal1.png");
}
