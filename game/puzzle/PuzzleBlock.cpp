#include "game/puzzle/PuzzleBlock.h"

#include "engine/core/actions/ActionInstant.h"
#include "game/GameHelpers.h"
#include "game/puzzle/PieceActions.h"
#include "game/puzzle/PuzzleBoard.h"

PuzzleBlock::PuzzleBlock(PuzzleBoard& board, int index)
    : PuzzleCellSprite(board, index)
{
}

PuzzleBlock* PuzzleBlock::create(PuzzleBoard& board, int index)
{
    // No frame yet: a cell without a block never shows one.
    return createOnCell("PuzzleBlock::create", new PuzzleBlock(board, index), nullptr);
}

void PuzzleBlock::showCell()
{
    showKind(getKind());
}

int PuzzleBlock::getKind() const
{
    return _board.blockKind(_index);
}

void PuzzleBlock::setKind(int kind)
{
    _board.setBlockKind(_index, kind);
}

int PuzzleBlock::breakBlock(int filter, float duration)
{
    return _board.breakBlock(_index, filter, duration);
}

void PuzzleBlock::showKind(int kind)
{
    setScale(1.0f);
    setVisible(kind == PuzzleBoard::ice || kind == PuzzleBoard::net);
    if (!isVisible())
        return;
    setOpacity(255);
    ::setSpriteFrameByName(this, kind == PuzzleBoard::ice ? "ice.png" : "net.png");
}

void PuzzleBlock::runBreak(float duration)
{
    stopAllActions();
    runAction(sequenceOf({fadeOutGrowing(duration), engine::CallFunc::create([this] { _board.finishBreak(_index); })}));
}
