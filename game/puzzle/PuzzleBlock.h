#pragma once
/// The sprite of one cell's block on the puzzle board: ice ("ice.png"), a net
/// ("net.png"), one breaking, or none. Its kind lives in the board's model;
/// the sprite shows it and plays the break.
///
/// The board (not retained) must outlive the sprite. Main thread only.
///
/// Usage:
/// \code
/// PuzzleBlock* block = PuzzleBlock::create(board, index);
/// table->addChild(block, 5);
/// block->setKind(2);        // ice
/// block->breakBlock(0, 0.5f); // fades out growing, then is gone
/// \endcode

#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleCellSprite.h"

class PuzzleBlock : public PuzzleCellSprite {
public:
    /// A new autoreleased block sprite for cell `index` of `board`, on the
    /// cell's centre, showing the board's kind.
    static PuzzleBlock* create(PuzzleBoard& board, int index);

    /// 0 none, 1 breaking, 2 ice, 3 net.
    int getKind() const;

    /// Give the cell block `kind` through the board, shown at once.
    void setKind(int kind);

    /// Break the block, through the board, when it is not breaking already
    /// and `filter` is 0 or its kind; the kind after the call.
    int breakBlock(int filter, float duration);

    /// Show `kind` at scale 1.0: ice or a net opaque, anything else hidden.
    void showKind(PuzzleBoard::BlockKind kind);

    /// Fade out growing to 1.5 over `duration`, then tell the board the break is over.
    void runBreak(float duration);

private:
    PuzzleBlock(PuzzleBoard& board, int index);

    void showCell() override;
};
