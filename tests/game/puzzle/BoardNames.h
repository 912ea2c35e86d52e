#pragma once
/// The board's states and kinds printed by their numbers, so that a failed
/// expectation on them reads "4" and not a dump of bytes.

#include "game/puzzle/PuzzleBoard.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, PuzzleBoard::BoardState state)
{
    return out << "board state " << static_cast<int>(state);
}

inline std::ostream& operator<<(std::ostream& out, PuzzleBoard::PieceState state)
{
    return out << "piece state " << static_cast<int>(state);
}

inline std::ostream& operator<<(std::ostream& out, PuzzleBoard::BlockKind kind)
{
    return out << "block " << static_cast<int>(kind);
}

inline std::ostream& operator<<(std::ostream& out, PuzzleBoard::Turn turn)
{
    return out << (turn == PuzzleBoard::Turn::left ? "left" : "right");
}
