/*
 * Puts a sprite on the centre of its board cell and has the subclass draw the cell's current value
 * there.
 */
#include "game/puzzle/PuzzleCellSprite.h"

#include "game/puzzle/PuzzleBoard.h"

PuzzleCellSprite::PuzzleCellSprite(PuzzleBoard& board, int index)
    : _board(board)
    , _index(index)
{
}

bool PuzzleCellSprite::initOnCell(const char* frameName)
{
    const engine::Point centre = PuzzleBoard::basePosition(_index);
    const bool framed = frameName ? initWithSpriteFrameName(frameName) : init();
    if (!framed)
        return false;
    setPosition(centre);
    setBaseState(centre);
    // Virtual, so it runs here and not in the constructor.
    showCell();
    return true;
}
