#pragma once
/// A board in play on a recording view, laid out from text for the rules tests.

#include "BoardNames.h"
#include "RecordingBoardView.h"

#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

class BoardFixture : public ::testing::Test {
protected:
    using BoardState = PuzzleBoard::BoardState;
    using PieceState = PuzzleBoard::PieceState;
    using BlockKind = PuzzleBoard::BlockKind;
    using Turn = PuzzleBoard::Turn;

    /// Every cell plain, five kinds; the pieces then follow the background.
    void SetUp() override { start(Staff()); }

    /// Lay the board out again with `staff`, in play unless `inPlay` is false.
    void start(const Staff& staff, bool inPlay = true)
    {
        view.attach(board);
        StageData stage;
        stage.moves = 10;
        stage.kinds = 5;
        stage.codes.fill(StageRules::plainCell);
        ASSERT_TRUE(board.initWithStageData(0, stage, staff));
        for (int index = 0; index < PuzzleBoard::cellCount; ++index)
            place(index, background(index));
        if (inPlay)
            board.beginPlay();
    }

    /// Kinds 0 ... 3 in a pattern without lines or possible moves; kind 4 and
    /// the specials are free for the pieces a test places.
    static int background(int index) { return (index / 9 + 2 * (index % 9)) % 4; }

    static int at(int i, int j) { return PuzzleBoard::indexOf(i, j); }

    /// Give cell `index` a piece of `kind` in `state` stamped at `stamp`.
    void place(int index, int kind, PieceState state = PieceState::idle, double stamp = 0)
    {
        PuzzleBoard::Piece& p = board.piece(index);
        p.kind = kind;
        p.state = kind == PuzzleBoard::noKind ? PieceState::empty : state;
        p.timeStamp = stamp;
        p.wobbling = false;
    }

    void placeAll(const std::vector<int>& cells, int kind, double stamp = 0)
    {
        for (int cell : cells)
            place(cell, kind, PieceState::idle, stamp);
    }

    /// Cells that exist: only `cells`; the others hold no piece.
    void keepOnly(const std::vector<int>& cells)
    {
        for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
            board.setCellExists(index, false);
            place(index, PuzzleBoard::noKind);
        }
        for (int cell : cells) {
            board.setCellExists(cell, true);
            place(cell, background(cell));
        }
    }

    RecordingBoardView view;
    std::mt19937 random{20261216};
    PuzzleBoard board{view, random};
};
