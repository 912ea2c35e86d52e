/*
 * Plays whole games on a simulator without a display and checks that they repeat exactly, that
 * skipped frames change no result, and that the move search agrees with the list of swaps. The
 * first two checks compare number traces from one helper, which plays a seeded stage move by move
 * and records the board after each has settled. The others drive a simulator directly: initialise
 * it with a stage, a staff and a seed, start a swap or turn, then run frames. The last one
 * overwrites the simulator's board with random settled positions.
 */
#include "game/puzzle/BoardSimulator.h"

#include "BoardNames.h"

#include "game/puzzle/Staff.h"
#include "game/puzzle/StageRules.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using BlockKind = PuzzleBoard::BlockKind;

/// A plain board with a row of seals and a column of ice and nets.
StageData mixedStage()
{
    StageData stage;
    stage.moves = 12;
    stage.kinds = 5;
    stage.codes.fill(StageRules::plainCell);
    // The seals fill the row j = 4. The ice and nets below stand in columns 2 and 6 at j = 0 to 2,
    // so no cell is given two codes.
    for (int i = 0; i < 9; ++i)
        stage.codes[StageRules::indexOf(i, 4)] = StageRules::sealCell;
    for (int j = 0; j < 3; ++j) {
        stage.codes[StageRules::indexOf(2, j)] = StageRules::iceCell;
        stage.codes[StageRules::indexOf(6, j)] = StageRules::netCell;
    }
    return stage;
}

/// What a game leaves after every settled move: kinds, seals, blocks, score, moves.
std::vector<int> play(std::uint32_t seed, bool skipping)
{
    BoardSimulator sim;
    sim.setSkipping(skipping);
    EXPECT_TRUE(sim.initWithStageData(mixedStage(), Staff(), seed));
    std::vector<int> trace;
    // Ends after twelve moves, which is all the stage grants, or sooner if the stage ends or no
    // swap is left. A short game gives a short trace, so two games that stop at different moves
    // also compare unequal.
    for (int move = 0; move < 12 && sim.board().getState() == PuzzleBoard::BoardState::playing; ++move) {
        // Taking the last swap of the list makes the choice depend on the board alone, so the seed
        // decides the whole game.
        const std::vector<BoardSimulator::Swap> swaps = sim.possibleSwaps();
        if (swaps.empty() || !sim.swap(swaps.back().a, swaps.back().b))
            break;
        // The limit is 3600 frames, a minute of play at 60 frames a second; a board still
        // unsettled by then fails here instead of hanging the test.
        EXPECT_TRUE(sim.runUntilSettled(60 * 60));
        for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
            trace.push_back(sim.board().piece(index).kind);
            trace.push_back(static_cast<int>(sim.board().piece(index).state));
            trace.push_back(sim.board().sealLevel(index));
            trace.push_back(static_cast<int>(sim.board().blockKind(index)));
        }
        trace.push_back(sim.board().getScore());
        trace.push_back(sim.board().getMoves());
        // The frame number is part of the trace, so a skipping run must also arrive at the same
        // time as a stepped one, not just at the same board.
        trace.push_back(static_cast<int>(sim.frame()));
    }
    return trace;
}

TEST(BoardSimulatorTest, OneSeedOneGame)
{
    const std::vector<int> first = play(5, true);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(play(5, true), first);
    // A different seed has to show in the trace; otherwise the equality above would hold even if
    // the seed were ignored.
    EXPECT_NE(play(6, true), first);
}

TEST(BoardSimulatorTest, SkippingFramesGivesTheResultsOfSteppingEachFrame)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 99u})
        EXPECT_EQ(play(seed, true), play(seed, false)) << "seed " << seed;
}

TEST(BoardSimulatorTest, ACopyPlaysOnLikeTheOriginal)
{
    BoardSimulator sim;
    ASSERT_TRUE(sim.initWithStageData(mixedStage(), Staff(), 3));
    BoardSimulator copy(sim);
    const BoardSimulator::Swap swap = sim.possibleSwaps().front();
    // The original finishes its move before the copy starts. If the two shared a board or a random
    // generator, the copy would play from a changed state and the comparisons below would differ.
    for (BoardSimulator* s : {&sim, &copy}) {
        ASSERT_TRUE(s->swap(swap.a, swap.b));
        ASSERT_TRUE(s->runUntilSettled(60 * 60));
    }
    EXPECT_EQ(copy.frame(), sim.frame());
    EXPECT_EQ(copy.board().getScore(), sim.board().getScore());
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        EXPECT_EQ(copy.board().piece(index).kind, sim.board().piece(index).kind);
}

TEST(BoardSimulatorTest, RunningUntilTheEndStopsInTheFrameOfTheResult)
{
    // One move left: the turn spends it, and the next frame of play reports the loss.
    StageData stage = mixedStage();
    // The turn takes this one move, and the nine seals of the mixed stage are what make the result
    // a loss.
    stage.moves = 1;
    BoardSimulator sim;
    ASSERT_TRUE(sim.initWithStageData(stage, Staff(), 3));
    EXPECT_FALSE(sim.runUntilEnded(10)) << "nothing ends a board in play by itself";
    EXPECT_EQ(sim.outcome(), BoardSimulator::Outcome::playing);
    ASSERT_TRUE(sim.turn(PuzzleBoard::Turn::left));
    ASSERT_TRUE(sim.runUntilEnded(60));
    EXPECT_EQ(sim.outcome(), BoardSimulator::Outcome::lost);
    const long ended = sim.frame();
    EXPECT_TRUE(sim.runUntilEnded(60)) << "an ended stage has nothing more to wait for";
    EXPECT_EQ(sim.frame(), ended);
}

TEST(BoardSimulatorTest, ASwapsCurveEndsTenFramesAfterItStarts)
{
    // The timers follow the game's actions: a step to start, then 1/60 s a frame.
    BoardSimulator sim;
    ASSERT_TRUE(sim.initWithStageData(mixedStage(), Staff(), 3));
    const BoardSimulator::Swap swap = sim.possibleSwaps().front();
    const long start = sim.frame();
    ASSERT_TRUE(sim.swap(swap.a, swap.b));
    while (sim.board().piece(swap.a).state == PuzzleBoard::PieceState::moving)
        sim.step();
    EXPECT_EQ(sim.frame() - start, 10) << "0.15 s: the starting step and nine more";
}

/// A settled board in play drawn at random: few kinds and a special now and
/// then, so that lines and moves come often; the shape thinned, nets, and ice
/// with holes held under it (nothing else stays empty on a settled board).
void drawSettledBoard(PuzzleBoard& board, std::mt19937& random)
{
    // True in about `percent` of 100 draws: the draw is 0 to 99, so 0 never succeeds and 100 would
    // always do so.
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    const int missing = std::uniform_int_distribution<int>(0, 60)(random);
    const int kinds = std::uniform_int_distribution<int>(3, 5)(random);
    // Each column is drawn from the top down, because whether a cell may be empty depends on the
    // cell above it, which must already be in place.
    for (int i = 0; i < PuzzleBoard::boardSize; ++i)
        for (int j = PuzzleBoard::boardSize - 1; j >= 0; --j) {
            const int index = PuzzleBoard::indexOf(i, j);
            const bool exists = !chance(missing);
            const BlockKind block = !exists ? BlockKind::none
                : chance(10)                ? BlockKind::ice
                : chance(10)                ? BlockKind::net
                                            : BlockKind::none;
            const int aboveIndex = j + 1 < PuzzleBoard::boardSize ? index + 1 : -1;
            // A cell holds back what is above the one below it when it is ice, or when it is
            // itself an empty cell without a block. A hole can therefore continue downward from an
            // ice cell through several cells.
            const bool heldAbove = aboveIndex >= 0 && board.cellExists(aboveIndex)
                && (board.blockKind(aboveIndex) == BlockKind::ice
                    || (board.blockKind(aboveIndex) == BlockKind::none
                        && board.piece(aboveIndex).kind == PuzzleBoard::noKind));
            const bool hole
                = !exists || block == BlockKind::ice || (block == BlockKind::none && heldAbove && chance(50));
            board.setCellExists(index, exists);
            board.setBlockKind(index, block);
            PuzzleBoard::Piece& p = board.piece(index);
            // Starting from a fresh piece clears what the previous round left in this cell; a hole
            // keeps these initial values apart from `enabled`.
            p = PuzzleBoard::Piece();
            p.enabled = true;
            if (!hole) {
                p.kind = chance(5) ? 10 : std::uniform_int_distribution<int>(0, kinds - 1)(random);
                p.state = PuzzleBoard::PieceState::idle;
            }
        }
}

TEST(BoardSimulatorTest, TheMoveSearchFindsAMoveExactlyWhenASwapMakesALine)
{
    BoardSimulator sim;
    ASSERT_TRUE(sim.initWithStageData(mixedStage(), Staff(), 1));
    std::mt19937 random(20250611);
    int withMove = 0;
    const int boards = 2000;
    for (int round = 0; round < boards; ++round) {
        drawSettledBoard(sim.board(), random);
        const bool found = sim.board().findPossibleMove(false);
        ASSERT_EQ(found, !sim.possibleSwaps().empty()) << "board " << round;
        withMove += found ? 1 : 0;
    }
    // Both answers come often enough to mean something.
    EXPECT_GT(withMove, boards / 10);
    // With 2000 boards, between 201 and 1799 must have a move, so a search that gave one constant
    // answer could not pass.
    EXPECT_LT(withMove, boards - boards / 10);
}

} // namespace
