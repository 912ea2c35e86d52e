/*
 * Drives the board's rules the way play does, by touches, swaps, turns and frames, and checks what
 * the board and its recording view then hold. A test arranges cells by hand, makes a move, and
 * lets the view's frames finish the motions and update the board until it settles. Kinds and moves
 * change at the moment of the action, while pieces stay busy until their motion ends, so many
 * checks look at the board between those two points. Several tests call the set-up again inside a
 * loop to give each case a new board.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Point = engine::Point;

// The background has no lines and no moves, so the swap arranged here is the only one on the board
// until a test changes it. The seal in the far corner keeps the stage from being cleared by that
// line.
class PuzzleBoardPlayTest : public BoardFixture {
protected:
    /// One seal left and one possible move: (2, 1) down into (2, 0) lines up
    /// (0, 0), (1, 0), (2, 0).
    void SetUp() override
    {
        BoardFixture::SetUp();
        // Row 0 then reads 4, 4, 2 in its first three cells, with the third 4 just above the 2.
        // Swapping those two completes the line.
        placeAll({at(0, 0), at(1, 0), at(2, 1)}, 4);
        board.setSealLevel(at(8, 8), 2);
    }

    // Compares the beginning of each name, so a caller can ask for a group of sounds without
    // knowing which of them was picked.
    bool played(const std::string& prefix) const
    {
        return std::any_of(view.sounds.begin(), view.sounds.end(),
                           [&](const std::string& s) { return s.compare(0, prefix.size(), prefix) == 0; });
    }

    // Empty cells are not busy: they have no piece that could be in motion. The result is in
    // ascending cell order.
    std::vector<int> busyPieces() const
    {
        std::vector<int> busy;
        for (int index = 0; index < PuzzleBoard::cellCount; ++index)
            if (board.piece(index).state != PieceState::idle && board.piece(index).state != PieceState::empty)
                busy.push_back(index);
        return busy;
    }

    // The touch ends on the piece without having moved, which is what makes it a tap and not a
    // drag.
    void tap(int cell)
    {
        ASSERT_TRUE(board.touchBegan(cell));
        board.touchEnded(true);
    }

    /// Frames until the board is settled (at most `limit`).
    void settle(int limit = 50)
    {
        // Runs at least one frame even on a board that is settled already, since the work still to
        // do, such as a refill or an end, may start in that frame. Reaching the limit is not
        // reported; the caller's checks have to notice it.
        for (int frame = 0; frame < limit && !(board.isSettled() && frame > 0); ++frame)
            view.nextFrame();
    }

    /// A drag toward the right neighbour, where no line forms, released at
    /// once on the piece, which the bounce carried under the finger.
    void quickMissedDragFrom(int cell)
    {
        ASSERT_TRUE(board.touchBegan(cell));
        // Twenty points to the right are past the sixteen that a piece follows, so the bounce
        // begins before the release.
        board.touchMoved(Point(20, 0));
        board.touchEnded(true);
    }

    void swapTheMove()
    {
        ASSERT_TRUE(board.trySwap(at(2, 1), at(2, 0)));
    }
};

// ---------------------------------------------------------------- touches

TEST_F(PuzzleBoardPlayTest, ADragFollowsUpToSixteenPointsAndSwapsTowardItsMainAxis)
{
    // The distance is the sum of both axes in whole points: (-8, 8) makes 16 and only follows, (8,
    // -9) makes 17 and goes down because 9 is the larger part. No target here makes a line, so an
    // attempted swap shows as a bounce with exactly the two cells busy.
    const struct {
        int from;
        Point finger;
        int target; ///< -1: the piece only follows the finger, or nothing happens
    } cases[] = {
        {at(4, 4), Point(16, 0), -1},
        {at(4, 4), Point(16.9f, 0), -1}, // only whole points count
        {at(4, 4), Point(-8, 8), -1},
        {at(4, 4), Point(17, 0), at(5, 4)},
        {at(4, 4), Point(-17, 0), at(3, 4)},
        {at(4, 4), Point(10, 10), at(4, 5)}, // a tie goes vertical
        {at(4, 4), Point(-10, -10), at(4, 3)},
        {at(4, 4), Point(0, 17), at(4, 5)}, // straight up
        {at(4, 4), Point(8, -9), at(4, 3)},
        {at(0, 4), Point(-17, 0), -1}, // off the grid
        {at(4, 8), Point(0, 30), -1},
    };
    for (const auto& c : cases) {
        // The case before may have left a bounce running and a touch open, so each starts from a
        // new board.
        SetUp();
        const int moves = board.getMoves();
        ASSERT_TRUE(board.touchBegan(c.from));
        board.touchMoved(c.finger);
        const std::vector<int> expected = c.target < 0 ? std::vector<int>{} : std::vector<int>{c.target, c.from};
        std::vector<int> busy = busyPieces();
        std::sort(busy.begin(), busy.end());
        std::vector<int> sortedExpected = expected;
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(busy, sortedExpected) << "from " << c.from << " by " << c.finger.x << ", " << c.finger.y;
        EXPECT_EQ(board.getMoves(), moves) << "a bounce is free";
        // Leaves out the drags off the grid: they are past sixteen points but have no neighbour to
        // swap with, and their position is not checked.
        const bool follows = c.target < 0 && std::abs(int(c.finger.x)) + std::abs(int(c.finger.y)) <= 16;
        if (follows) {
            // The piece is drawn at the finger's exact offset, fractions included: 16.9 counts as
            // 16 for the limit but still moves the piece by 16.9.
            EXPECT_EQ(view.positions[c.from], PuzzleBoard::basePosition(c.from) + c.finger);
        }
    }
}

TEST_F(PuzzleBoardPlayTest, OnlyPlayClaimsATouchAndNeverOnIceOrANet)
{
    board.setBlockKind(at(3, 3), BlockKind::ice);
    board.setBlockKind(at(5, 5), BlockKind::net);
    EXPECT_FALSE(board.touchBegan(at(3, 3)));
    EXPECT_FALSE(board.touchBegan(at(5, 5)));
    EXPECT_FALSE(board.touchBegan(-1));
    // A refused touch must leave no drag cell behind, or a later move of the finger would act on
    // it.
    EXPECT_EQ(board.getDragCell(), -1);
    EXPECT_TRUE(board.touchBegan(at(4, 4)));
    EXPECT_EQ(board.getDragCell(), at(4, 4));
    for (BoardState state : {BoardState::settingUp, BoardState::rotating, BoardState::cleared, BoardState::finished}) {
        // The cell is the one just accepted in play, so the state alone can be the reason for the
        // refusal.
        board.setState(state);
        EXPECT_FALSE(board.touchBegan(at(4, 4))) << state;
    }
}

TEST_F(PuzzleBoardPlayTest, ATapSelectsATapTwoCellsAwayMovesTheSelection)
{
    view.clock = 250.0;
    tap(at(4, 4));
    EXPECT_EQ(board.getSelectedCell(), at(4, 4));
    EXPECT_TRUE(board.piece(at(4, 4)).selected);
    EXPECT_EQ(view.scale[at(4, 4)], 1.5f);
    EXPECT_EQ(board.piece(at(4, 4)).timeStamp, 250.0) << "the selection becomes the latest piece";
    // Two cells apart is too far for a swap, so the tap selects anew and the old selection returns
    // to its normal size.
    tap(at(6, 4));
    EXPECT_EQ(board.getSelectedCell(), at(6, 4));
    EXPECT_FALSE(board.piece(at(4, 4)).selected);
    EXPECT_EQ(view.scale[at(4, 4)], 1.0f);
    tap(at(6, 4));
    EXPECT_EQ(board.getSelectedCell(), at(6, 4)) << "a tap on the selection selects it again";
    ASSERT_TRUE(board.touchBegan(at(2, 2)));
    board.touchEnded(false);
    EXPECT_EQ(board.getSelectedCell(), at(6, 4)) << "released off the piece: no tap";
    EXPECT_TRUE(busyPieces().empty());
}

TEST_F(PuzzleBoardPlayTest, ATapBesideTheSelectionSwapsAndClearsIt)
{
    tap(at(2, 1));
    tap(at(2, 0));
    EXPECT_EQ(board.getSelectedCell(), -1);
    // One of the ten moves is spent at once. The kinds have changed places already although the
    // piece is still on its way.
    EXPECT_EQ(board.getMoves(), 9);
    EXPECT_EQ(board.piece(at(2, 0)).kind, 4);
    EXPECT_EQ(board.piece(at(2, 0)).state, PieceState::moving);
    EXPECT_EQ(view.scale[at(2, 1)], 1.0f);
}

TEST_F(PuzzleBoardPlayTest, AShortDragReleasedPutsThePieceBack)
{
    ASSERT_TRUE(board.touchBegan(at(4, 4)));
    // 10 + 3 = 13 points, within the sixteen, so no swap is tried and the release has only the
    // offset to undo.
    board.touchMoved(Point(10, 3));
    EXPECT_EQ(view.positions[at(4, 4)], PuzzleBoard::basePosition(at(4, 4)) + Point(10, 3));
    board.touchEnded(false);
    EXPECT_EQ(view.positions[at(4, 4)], PuzzleBoard::basePosition(at(4, 4)));
}

TEST_F(PuzzleBoardPlayTest, AfterAnyTouchThePiecesShowAtTheirSizeAndOnlyTheTapIsSelected)
{
    using Touch = std::function<void()>;
    const Touch tapAlone = [this] { tap(at(4, 4)); };
    const Touch tapThenMissedNeighbour = [this] {
        tap(at(4, 4));
        tap(at(5, 4));
    };
    const Touch tapThenFarPiece = [this] {
        tap(at(4, 4));
        tap(at(6, 4));
    };
    const Touch quickMissedDrag = [this] { quickMissedDragFrom(at(4, 4)); };
    const Touch quickDragThatSwaps = [this] {
        ASSERT_TRUE(board.touchBegan(at(2, 1)));
        board.touchMoved(Point(0, -20));
        board.touchEnded(true);
    };
    // The drag begins on a piece other than the selected one, and its failed swap must still clear
    // the selection and the larger size.
    const Touch selectedThenQuickMissedDrag = [this] {
        tap(at(6, 6));
        quickMissedDragFrom(at(4, 4));
    };
    const struct {
        const char* what;
        Touch touch;
        int selected;
    } cases[] = {
        {"a tap", tapAlone, at(4, 4)},
        {"a tap, then a tap on a neighbour that makes no line", tapThenMissedNeighbour, -1},
        {"a tap, then a tap two cells away", tapThenFarPiece, at(6, 4)},
        {"a quick drag that makes no line", quickMissedDrag, -1},
        {"a quick drag that swaps", quickDragThatSwaps, -1},
        {"a selection, then a quick drag that makes no line", selectedThenQuickMissedDrag, -1},
    };
    for (const auto& c : cases) {
        SetUp();
        c.touch();
        EXPECT_EQ(board.getSelectedCell(), c.selected) << c.what;
        // The whole board is examined because a touch can leave the wrong size on either piece of
        // a swap or on an earlier selection.
        for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
            const bool tapped = index == c.selected;
            EXPECT_EQ(view.scale[index], tapped ? 1.5f : 1.0f) << c.what << ", cell " << index;
            EXPECT_EQ(board.piece(index).selected, tapped) << c.what << ", cell " << index;
        }
    }
}

// ---------------------------------------------------------------- swaps

TEST_F(PuzzleBoardPlayTest, ASwapWithoutALineBouncesFreeWithAMissVoice)
{
    EXPECT_FALSE(board.trySwap(at(4, 4), at(5, 4)));
    EXPECT_EQ(board.getMoves(), 10);
    EXPECT_TRUE(played("vo_miss"));
    EXPECT_EQ(board.piece(at(4, 4)).state, PieceState::moving);
    EXPECT_EQ(board.piece(at(4, 4)).kind, background(at(4, 4))) << "kinds stay";
    // Emptying the record lets the next check see only what the second attempt plays. Both pieces
    // are still moving from the first bounce then.
    view.sounds.clear();
    EXPECT_FALSE(board.trySwap(at(4, 4), at(5, 4)));
    EXPECT_FALSE(played("vo_miss")) << "a second try during the bounce is silent";
}

TEST_F(PuzzleBoardPlayTest, ASwapWithALineCostsOneMoveAndDraggingOnCostsNothing)
{
    ASSERT_TRUE(board.touchBegan(at(2, 1)));
    board.touchMoved(Point(0, -20));
    EXPECT_EQ(board.getMoves(), 9);
    // The finger goes further in the same direction while the swap is under way; charging per
    // movement would bring the count down to 7.
    board.touchMoved(Point(0, -25));
    board.touchMoved(Point(0, -30));
    EXPECT_EQ(board.getMoves(), 9) << "the pair still moves";
    settle();
    // The line of three scores once, for 40 points; a second entry would mean that another line
    // had formed.
    EXPECT_EQ(view.scores, std::vector<int>{40});
}

TEST_F(PuzzleBoardPlayTest, BlocksAndBusyPiecesRefuseASwapAndChargeNothing)
{
    // The swap would make a line if both pieces were at rest, so the busy state is the only reason
    // to refuse it. The net below is tested on the same pair for the same reason.
    board.piece(at(2, 1)).state = PieceState::moving; // still falling
    EXPECT_FALSE(board.trySwap(at(2, 1), at(2, 0)));
    EXPECT_EQ(board.getMoves(), 10);
    EXPECT_EQ(board.piece(at(2, 0)).kind, background(at(2, 0)));
    board.piece(at(2, 1)).state = PieceState::idle;
    board.setBlockKind(at(2, 0), BlockKind::net);
    EXPECT_FALSE(board.trySwap(at(2, 1), at(2, 0)));
    EXPECT_TRUE(busyPieces().empty());
}

TEST_F(PuzzleBoardPlayTest, NoSwapStartsWithoutAMoveLeftOrOutsidePlay)
{
    const struct {
        const char* what;
        BoardState state;
        int moves;
    } cases[] = {
        {"the last move spent, the board still settling", BoardState::playing, 0},
        {"the bonus pass", BoardState::cleared, 3},
        {"a turn under way", BoardState::rotating, 3},
        {"the stage over", BoardState::finished, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both halves use the one swap that would make a line, so a refusal cannot come from the
        // lack of one.
        SetUp();
        board.setMoves(c.moves);
        board.setState(c.state);
        EXPECT_FALSE(board.trySwap(at(2, 1), at(2, 0)));
        EXPECT_FALSE(board.swapByTouch(at(2, 1), at(2, 0)));
        EXPECT_EQ(board.getMoves(), c.moves);
        EXPECT_EQ(board.piece(at(2, 0)).kind, background(at(2, 0))) << "the kinds stay";
        EXPECT_TRUE(busyPieces().empty());

        // A touch claimed in play and dragged on once play has stopped.
        SetUp();
        // With moves at 0 the touch is still claimed: beginning a touch needs play, not a move
        // left. The other cases begin in play with one move and switch state afterwards, while the
        // finger is down.
        board.setMoves(c.moves == 0 ? 0 : 1);
        ASSERT_TRUE(board.touchBegan(at(2, 1)));
        board.setMoves(c.moves);
        board.setState(c.state);
        board.touchMoved(Point(0, -20));
        EXPECT_EQ(board.getMoves(), c.moves);
        EXPECT_TRUE(busyPieces().empty());
    }
    SetUp();
    board.setMoves(0);
    EXPECT_FALSE(board.rotateLeft()) << "a turn is a move too";
    EXPECT_TRUE(view.turns.empty());
}

TEST_F(PuzzleBoardPlayTest, ATouchMakesAtMostOneSwapButRetriesOneTheBoardRefused)
{
    board.piece(at(2, 0)).state = PieceState::moving; // still landing: the first attempt is refused
    ASSERT_TRUE(board.touchBegan(at(2, 1)));
    board.touchMoved(Point(0, -20));
    EXPECT_EQ(board.getMoves(), 10);
    // Landing makes the piece idle again. The touch is still open, and its first attempt did not
    // count as its swap because the board had refused it.
    board.onLanded(at(2, 0));
    board.touchMoved(Point(0, -22));
    EXPECT_EQ(board.getMoves(), 9) << "the refused swap runs once the pair is idle";

    // The line resolves and refills; the same cells would make a line again.
    settle();
    // The same line is prepared again, with a kind other than 4 on (2, 0). The check that follows
    // proves that the board would accept the swap, so what prevents it is that this touch has
    // already made one.
    placeAll({at(0, 0), at(1, 0), at(2, 1)}, 4);
    place(at(2, 0), 0);
    ASSERT_TRUE(board.swapMakesLine(at(2, 1), at(2, 0)));
    board.touchMoved(Point(0, -25));
    board.touchMoved(Point(0, -40));
    EXPECT_EQ(board.getMoves(), 9) << "the finger kept moving: no second swap";
    EXPECT_TRUE(busyPieces().empty());
    board.touchEnded(false);

    ASSERT_TRUE(board.touchBegan(at(2, 1)));
    board.touchMoved(Point(0, -20));
    // Ending the touch and beginning another lifts the limit; the two swaps together have cost two
    // of the ten moves.
    EXPECT_EQ(board.getMoves(), 8) << "a new touch swaps again";
}

// ---------------------------------------------------------------- quarter turns

TEST_F(PuzzleBoardPlayTest, ATurnLeftThenRightRestoresEveryCell)
{
    board.setSealLevel(at(1, 7), 1);
    board.setBlockKind(at(6, 2), BlockKind::ice);
    // A cell under ice and a cell that does not exist hold no piece, so the marks here cover each
    // way in which a turned cell can differ from a plain one.
    place(at(6, 2), PuzzleBoard::noKind);
    board.setBlockKind(at(3, 5), BlockKind::net);
    board.setCellExists(at(0, 8), false);
    place(at(0, 8), PuzzleBoard::noKind);
    const PuzzleBoard::Piece topLeft = board.piece(at(1, 8));
    // This is a copy, taken before the turns; a reference would follow the board and the
    // comparison at the end would compare it with itself.
    const PuzzleBoard::Fields before = board.fields();

    ASSERT_TRUE(board.rotateLeft());
    EXPECT_EQ(board.getState(), BoardState::rotating);
    EXPECT_EQ(board.getMoves(), 9);
    EXPECT_EQ(view.turns, std::vector<Turn>{Turn::left});
    // The turn has to finish before the contents are looked up at their new places and before the
    // next turn is accepted.
    view.finishAll();
    EXPECT_EQ(board.getState(), BoardState::playing);
    // Anticlockwise, the top row becomes the left column, read upward.
    EXPECT_EQ(board.piece(at(0, 1)).kind, topLeft.kind);
    // A left turn takes (i, j) to (8 - j, i). The missing cell (0, 8) goes to (0, 0), the seal
    // from (1, 7) to (1, 1), the ice from (6, 2) to (6, 6) and the net from (3, 5) to (3, 3).
    EXPECT_FALSE(board.cellExists(at(0, 0)));
    EXPECT_FALSE(view.shownCell[at(0, 0)]);
    EXPECT_EQ(board.sealLevel(at(1, 1)), 1);
    EXPECT_EQ(board.blockKind(at(6, 6)), BlockKind::ice);
    EXPECT_EQ(board.blockKind(at(3, 3)), BlockKind::net);

    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        EXPECT_EQ(board.piece(index).state == PieceState::empty, board.piece(index).kind == PuzzleBoard::noKind)
            << "each state goes with its kind, cell " << index;

    ASSERT_TRUE(board.rotateRight());
    view.finishAll();
    EXPECT_EQ(view.turns, (std::vector<Turn>{Turn::left, Turn::right}));
    EXPECT_EQ(board.getMoves(), 8);
    // Kinds, states, seals, blocks and the mask of cells are compared. Time stamps are not, so the
    // turns may change them.
    const PuzzleBoard::Fields& after = board.fields();
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        EXPECT_EQ(after.pieces[index].kind, before.pieces[index].kind) << "cell " << index;
        EXPECT_EQ(after.pieces[index].state, before.pieces[index].state) << "cell " << index;
    }
    EXPECT_EQ(after.seals, before.seals);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.cellMask, before.cellMask);
}

TEST_F(PuzzleBoardPlayTest, ATurnIsRefusedUnlessTheBoardIsSettledInPlay)
{
    // Three separate reasons are tried one after another, each undone before the next: a moving
    // piece, a breaking block, and a state other than play. None of them may cost a move.
    board.piece(at(3, 3)).state = PieceState::moving;
    EXPECT_FALSE(board.rotateLeft());
    board.piece(at(3, 3)).state = PieceState::idle;
    board.setBlockKind(at(5, 5), BlockKind::breaking);
    EXPECT_FALSE(board.rotateRight());
    board.setBlockKind(at(5, 5), BlockKind::none);
    board.setState(BoardState::cleared);
    EXPECT_FALSE(board.rotateLeft());
    EXPECT_EQ(board.getMoves(), 10);
    EXPECT_TRUE(view.turns.empty());
}

TEST_F(PuzzleBoardPlayTest, ATurnWithTheLastMoveEndsLostWhenSealsRemain)
{
    board.setMoves(1);
    ASSERT_TRUE(board.rotateLeft());
    // The moves are at zero and a seal is left, which would be a loss if the board were in play;
    // the rotating state holds the result back.
    board.update();
    EXPECT_TRUE(view.ends.empty()) << "not while the board turns";
    view.nextFrame(); // the turn ends, and play resumes on a settled board
    EXPECT_EQ(view.ends, std::vector<bool>{false});
    EXPECT_EQ(board.getState(), BoardState::finished);
}

// ---------------------------------------------------------------- hint

TEST_F(PuzzleBoardPlayTest, TheHintWaitsFiveSecondsAfterTheLatestFall)
{
    // An empty cell in the top row has nothing above it, so one new piece falls in and sets the
    // time from which the wait is counted.
    place(at(6, 8), PuzzleBoard::noKind); // one refill, into the top row
    board.update();
    const double fell = board.getLastFallTime();
    EXPECT_EQ(fell, view.clock);
    // The fallen piece has to land first, and wobbles from before the wait are dropped so that
    // they cannot be taken for the hint.
    view.finishAll();
    view.wobbles.clear();
    view.clock = fell + 5.0;
    board.update();
    EXPECT_TRUE(view.wobbles.empty()) << "five seconds are not yet more than five";
    view.clock = fell + 5.001;
    board.update();
    // A set, because the same cell may be reported more than once. The three cells are the pieces
    // of the prepared line, including (2, 1), which has yet to be swapped down.
    const std::set<int> wobbled(view.wobbles.begin(), view.wobbles.end());
    for (int cell : {at(0, 0), at(1, 0), at(2, 1)})
        EXPECT_EQ(wobbled.count(cell), 1u) << "cell " << cell;
}

// ---------------------------------------------------------------- ends

TEST_F(PuzzleBoardPlayTest, TheLastSwapsLineTakingTheLastSealClears)
{
    // The only seal left now lies under the line that the swap makes, so this one line decides
    // between clearing and losing.
    board.setSealLevel(at(8, 8), 0);
    board.setSealLevel(at(1, 0), 1);
    board.setMoves(1);
    swapTheMove();
    // Moves are at zero and the seal is still there, but the pair is moving. Reporting a loss here
    // would come before the line had its effect.
    board.update();
    EXPECT_TRUE(view.ends.empty()) << "not lost while the swap's line is pending";
    for (int frame = 0; frame < 40; ++frame)
        view.nextFrame();
    EXPECT_EQ(board.sealLevel(at(1, 0)), 0);
    EXPECT_EQ(view.ends, std::vector<bool>{true}) << "cleared, reported once";
}

TEST_F(PuzzleBoardPlayTest, TheLastSealGoingInTheFrameTheMovesReachZeroClears)
{
    board.setSealLevel(at(8, 8), 0);
    board.setSealLevel(at(1, 0), 1);
    // The line is complete before the frame begins and no move is left. Both results are therefore
    // due in the same frame, and removing the seal has to count before the loss is considered.
    place(at(2, 0), 4);
    board.setMoves(0);
    view.nextFrame();
    EXPECT_EQ(board.getState(), BoardState::cleared);
    for (int frame = 0; frame < 40; ++frame)
        view.nextFrame();
    EXPECT_EQ(view.ends, std::vector<bool>{true});
}

TEST_F(PuzzleBoardPlayTest, TheLossWaitsForASettledBoardAndComesOnce)
{
    board.setMoves(0);
    board.piece(at(5, 5)).state = PieceState::moving;
    board.update();
    EXPECT_TRUE(view.ends.empty());
    board.onLanded(at(5, 5));
    board.update();
    // The second update finds the stage over; a repeated report would add another entry to the
    // list.
    board.update();
    EXPECT_EQ(view.ends, std::vector<bool>{false});
    EXPECT_EQ(view.movesReported.back(), 0);
}

TEST_F(PuzzleBoardPlayTest, TheLossComesOnABoardThatNeverHasAMove)
{
    // Three lone cells never line up: the shuffle would go on for ever.
    keepOnly({at(0, 0), at(4, 4), at(8, 8)});
    board.setSealLevel(at(4, 4), 2);
    board.setMoves(0);
    // Twenty frames are the limit, so a board that shuffled without end would fail the check below
    // instead of hanging.
    for (int frame = 0; frame < 20 && view.ends.empty(); ++frame)
        view.nextFrame();
    EXPECT_EQ(view.ends, std::vector<bool>{false});
}

TEST_F(PuzzleBoardPlayTest, ABoardNoKindsCanGiveAMoveRestsUnshuffledForATurn)
{
    // Turning moves the two corner cells to other corners and leaves the centre where it is, so
    // the three cells stay apart and no turn can create a move.
    keepOnly({at(0, 0), at(4, 4), at(8, 8)});
    board.setSealLevel(at(4, 4), 2);
    board.setMoves(2);
    settle();
    EXPECT_EQ(view.shuffles, 0) << "no shuffle could help";
    ASSERT_TRUE(board.rotateLeft()) << "the board rests, so it can turn";
    settle();
    ASSERT_TRUE(board.rotateLeft());
    settle();
    EXPECT_EQ(view.ends, std::vector<bool>{false}) << "the turns spent the moves";
    EXPECT_EQ(view.shuffles, 0);
}

TEST_F(PuzzleBoardPlayTest, TheShuffleRunsOnlyWhereSomeKindsWouldGiveAMove)
{
    // A T: the one way to a move is (3, 4), (5, 4) and (4, 5) of one kind
    // and (4, 4) of another, then (4, 5) swapped down.
    const std::vector<int> tee = {at(3, 4), at(4, 4), at(5, 4), at(4, 5)};
    const struct {
        const char* what;
        std::vector<int> cells;
        std::vector<std::pair<int, int>> kinds; ///< cell and kind, besides the background
        int netOn;                              ///< -1 for none
        bool shuffles;
        int kindCount = 5;                      ///< of the board
    } cases[] = {
        {"a lone line of three", {at(3, 4), at(4, 4), at(5, 4)}, {}, -1, false},
        {"a line of two and a piece beside it", {at(3, 4), at(4, 4), at(4, 5)}, {}, -1, false},
        {"the T", tee, {}, -1, true},
        {"the T with a net on the piece to swap", tee, {}, at(4, 5), false},
        {"the T with a net on the odd member", tee, {}, at(4, 4), false},
        {"the T with a net on a member that stays", tee, {}, at(3, 4), true},
        {"the T with a special to swap in", tee, {{at(4, 5), 10}}, -1, false},
        {"the T with a special as the odd member", tee, {{at(4, 4), 10}}, -1, true},
        {"the T with specials of two kinds around a plain piece", tee,
         {{at(3, 4), 12}, {at(5, 4), 12}, {at(4, 5), 10}}, -1, false},
        // Its odd member could never differ from the three others.
        {"the T on a board of one kind", tee, {}, -1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Staff staff;
        // Five kinds less this number gives the kinds of the board: 0 for the usual five, 4 for
        // the case with one.
        staff.params[Staff::fewerKinds] = 5 - c.kindCount;
        start(staff);
        keepOnly(c.cells);
        for (const auto& [cell, kind] : c.kinds)
            place(cell, kind);
        if (c.netOn >= 0)
            board.setBlockKind(c.netOn, BlockKind::net);
        // A board that already had a move would not shuffle, and the case would then prove
        // nothing.
        ASSERT_FALSE(board.findPossibleMove(false));
        // Taking the difference makes the check independent of shuffles counted in earlier cases.
        const int before = view.shuffles;
        board.update();
        EXPECT_EQ(view.shuffles - before, c.shuffles ? 1 : 0);
    }
}

TEST_F(PuzzleBoardPlayTest, AShuffleWhoseTenTriesFindNoMoveShufflesAgainTheNextFrame)
{
    const std::vector<int> tee = {at(3, 4), at(4, 4), at(5, 4), at(4, 5)};
    // The first seed whose ten tries leave the T without a move or a line.
    bool failedRound = false;
    int before = 0;
    for (std::uint32_t seed = 1; seed < 100 && !failedRound; ++seed) {
        SetUp();
        keepOnly(tee);
        // Seeding comes after the set-up, so what the set-up may draw cannot shift the numbers
        // that the shuffle gets.
        random.seed(seed);
        before = view.shuffles;
        board.update();
        ASSERT_EQ(view.shuffles - before, 1);
        view.finishAll();
        const auto& p = board.fields().pieces;
        // The row is the only place where the T has three cells in a line. Such a line would
        // resolve by itself, so a round that made one is not the failure looked for here.
        const bool line = p[at(3, 4)].kind == p[at(4, 4)].kind && p[at(4, 4)].kind == p[at(5, 4)].kind;
        failedRound = !line && !board.findPossibleMove(false);
    }
    // Guards against a search that ends without a suitable seed, where the last check would be
    // about some other board.
    ASSERT_TRUE(failedRound);
    board.update();
    // `before` dates from the start of the round that was found, so the two are its own shuffle
    // and the one of this update.
    EXPECT_EQ(view.shuffles - before, 2) << "nothing fell and nothing turned: the next frame shuffles again";
}

// ---------------------------------------------------------------- bonus pass

TEST_F(PuzzleBoardPlayTest, TheBonusPassConvertsFiveFiveAndTwo)
{
    board.setMoves(12);
    board.setState(BoardState::cleared);
    // Holds the number of conversions for each frame that had some: twelve moves are turned in
    // groups of five, and the last group takes the 2 that remain.
    std::vector<size_t> passes;
    for (int frame = 0; frame < 200 && view.ends.empty(); ++frame) {
        const size_t before = view.bonusPieces.size();
        const bool settledBefore = busyPieces().empty();
        view.nextFrame();
        if (view.bonusPieces.size() != before) {
            passes.push_back(view.bonusPieces.size() - before);
            EXPECT_TRUE(settledBefore || board.getMoves() < 12) << "a pass waits for a still board";
        }
    }
    EXPECT_EQ(passes, (std::vector<size_t>{5, 5, 2}));
    EXPECT_EQ(board.getMoves(), 0);
    EXPECT_EQ(view.ends, std::vector<bool>{true});
    EXPECT_EQ(std::count(view.sounds.begin(), view.sounds.end(), "se_magic0.dat"), 12);
    for (int converted : view.bonusPieces)
        EXPECT_NE(std::find(view.removed.begin(), view.removed.end(), converted), view.removed.end())
            << "each conversion is reported removed";
    // The five reports must follow one another without a gap, counting down from 12 one conversion
    // at a time, not in a single step from 12 to 7.
    const std::vector<int> firstPass = {11, 10, 9, 8, 7};
    EXPECT_NE(std::search(view.movesReported.begin(), view.movesReported.end(), firstPass.begin(), firstPass.end()),
              view.movesReported.end())
        << "each conversion reports the moves left";
}

TEST_F(PuzzleBoardPlayTest, SpecialsFireFirstOnePerFrame)
{
    // The two specials stand in different columns, so the effect of the first does not reach the
    // second, which has to wait for its own turn.
    place(at(1, 4), 10);
    place(at(7, 6), 10);
    board.setMoves(3);
    board.setState(BoardState::cleared);
    view.nextFrame();
    // All nine cells must share the x of column 1, the column of the special at (1, 4).
    ASSERT_EQ(view.specialCells.size(), 9u) << "one column";
    for (const auto& cell : view.specialCells)
        EXPECT_EQ(cell.position.x, PuzzleBoard::cellPosition(1, 0).x);
    EXPECT_EQ(board.piece(at(7, 6)).kind, 10) << "the second waits";
    EXPECT_TRUE(view.bonusPieces.empty());
    // Stops in the frame of the first conversions, so the count of special cells shows what fired
    // before it: 9 for each column, 18 in all. The three moves are below the limit of five and are
    // converted together.
    for (int frame = 0; frame < 100 && view.bonusPieces.empty(); ++frame)
        view.nextFrame();
    EXPECT_EQ(view.specialCells.size(), 18u) << "both fired before any conversion";
    EXPECT_EQ(view.bonusPieces.size(), 3u);
}

TEST_F(PuzzleBoardPlayTest, ABonusPassWithNothingToConvertEndsTheStage)
{
    // Without a cell there is no piece to convert, so the moves could never run down to zero. The
    // pass has to end with the three moves unspent instead of waiting for that.
    keepOnly({});
    board.setMoves(3);
    board.setState(BoardState::cleared);
    board.update();
    EXPECT_EQ(board.getMoves(), 3);
    EXPECT_TRUE(view.bonusPieces.empty());
    EXPECT_EQ(view.ends, std::vector<bool>{true});
    EXPECT_EQ(board.getState(), BoardState::finished);
    board.update();
    EXPECT_EQ(view.ends.size(), 1u) << "once";
}

// ---------------------------------------------------------------- set-up frames

TEST_F(PuzzleBoardPlayTest, SetUpSettlesUnseenBeforePlay)
{
    // Play has not begun, so the prepared line belongs to the set-up and must disappear without
    // the player seeing it.
    start(Staff(), false);
    placeAll({at(0, 4), at(1, 4), at(2, 4)}, 4);
    board.update();
    EXPECT_EQ(view.movesReported, std::vector<int>{10});
    EXPECT_TRUE(view.removed.empty());
    EXPECT_TRUE(view.falls.empty()) << "disabled pieces fall without animation";
    // One update both removes the line and fills the gaps. In play the same work is spread over
    // frames, because pieces have to fall before the board is settled.
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        EXPECT_NE(board.piece(index).kind, PuzzleBoard::noKind) << "refilled at once";
    EXPECT_TRUE(board.isSettled());
}

} // namespace
