#include "game/puzzle/PuzzleSeal.h"

#include "engine/base/CreateWith.h"
#include "game/GameHelpers.h"
#include "game/puzzle/PuzzleBoard.h"

PuzzleSeal::PuzzleSeal(PuzzleBoard& board, int index)
    : _board(board)
    , _index(index)
{
}

PuzzleSeal* PuzzleSeal::create(PuzzleBoard& board, int index)
{
    return engine::createWith("PuzzleSeal::create", new PuzzleSeal(board, index),
                              [](PuzzleSeal* seal) { return seal->initForCell(); });
}

bool PuzzleSeal::initForCell()
{
    if (!initWithFrameAt("seal0.png", PuzzleBoard::basePosition(_index)))
        return false;
    showLevel(getLevel());
    return true;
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
    if (isVisible())
        ::setSpriteFrameByName(this, level == 2 ? "seal0.png" : "seal1.png");
}
