/*
 * Draws one cell's block from the kind the board holds; the sprite keeps no copy, so reads,
 * changes and breaks all go through the board.
 */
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
    showKind(_board.blockKind(_index));
}

int PuzzleBlock::getKind() const
{
    return static_cast<int>(_board.blockKind(_index));
}

void PuzzleBlock::setKind(int kind)
{
    _board.setBlockKind(_index, static_cast<PuzzleBoard::BlockKind>(kind));
}

int PuzzleBlock::breakBlock(int filter, float duration)
{
    // With ice (2) in the cell, filter 3 returns 2 unchanged, while filter 0 or 2 starts the break
    // and returns 1.
    return static_cast<int>(_board.breakBlock(_index, static_cast<PuzzleBoard::BlockKind>(filter), duration));
}

void PuzzleBlock::showKind(PuzzleBoard::BlockKind kind)
{
    // A finished break leaves the sprite grown and faded, so the next block needs scale and
    // opacity reset.
    setScale(1.0f);
    setVisible(kind == PuzzleBoard::BlockKind::ice || kind == PuzzleBoard::BlockKind::net);
    if (!isVisible())
        return;
    setOpacity(255);
    ::setSpriteFrameByName(this, kind == PuzzleBoard::BlockKind::ice ? "ice.png" : "net.png");
}

void PuzzleBlock::runBreak(float duration)
{
    stopAllActions();
    // The callback must run last: until finishBreak, the board still counts the block as breaking
    // and does not settle.
    runAction(sequenceOf({fadeOutGrowing(duration), engine::CallFunc::create([this] { _board.finishBreak(_index); })}));
}
