#pragma once
/// The sprite of one cell of the puzzle board: a piece, a seal or a block.
/// What it shows lives in the board's model of that cell; the sprite sits on
/// the cell's centre (its base position) for the whole stage and only shows
/// the model, so a subclass says which frame it starts from and how it shows
/// the cell's current value.
///
/// The board (not retained) must outlive the sprite. Main thread only.
///
/// Usage:
/// \code
/// PuzzleSeal* PuzzleSeal::create(PuzzleBoard& board, int index)
/// {
///     return createOnCell("PuzzleSeal::create", new PuzzleSeal(board, index), "seal0.png");
/// }
/// \endcode

#include "engine/base/CreateWith.h"
#include "game/ui/ExSprite.h"

class PuzzleBoard;

class PuzzleCellSprite : public ExSprite {
protected:
    PuzzleCellSprite(PuzzleBoard& board, int index);

    /// `sprite` (new, owned by this call) on its cell's centre with the frame
    /// `frameName` (null: none yet), showing the cell; autoreleased, or null
    /// (logged as `who`) when the frame is missing.
    template <class T>
    static T* createOnCell(const char* who, T* sprite, const char* frameName)
    {
        return engine::createWith(who, sprite,
                                  [frameName](PuzzleCellSprite* cell) { return cell->initOnCell(frameName); });
    }

    /// Show the model's current value for the cell.
    virtual void showCell() = 0;

    PuzzleBoard& _board;
    const int _index;

private:
    [[nodiscard]] bool initOnCell(const char* frameName);
};
