/*
 * Plays one stage to its result on a simulated board and records how it went. play() sets the
 * simulator up and hands it to playMoves(), which settles the board, plays the swap chooseSwap()
 * picks and repeats until play ends or a bound is passed. play() then runs on to the result, with
 * framesLeft() capping each wait on the way.
 */
#include "StageBot.h"

#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

bool StageBot::play(const StageTable& table, int stage, std::uint32_t seed, Run& run, const Staff& staff) const
{
    BoardSimulator sim;
    if (!sim.initWithStage(stage, table, staff, seed))
        return false;
    // Reset only after the setup succeeded, so a refused stage leaves the caller's run as it was.
    run = Run();
    const long start = sim.frame();
    if (!playMoves(sim, start, run)) {
        run.capped = true;
        run.game = sim.frame() - start;
        return true;
    }
    run.movesLeft = sim.board().getMoves();
    const bool sealsGone = sim.board().getState() == PuzzleBoard::BoardState::cleared;
    const long lastSeal = sim.frame();
    // A cap one frame past a bound tells a pass that ran over from one that just made it.
    const bool ended = sim.runUntilEnded(framesLeft(sim, start, _bounds.bonusPass + 1));
    run.game = sim.frame() - start;
    if (sealsGone)
        run.bonusPass = sim.frame() - lastSeal;
    if (!ended) {
        run.capped = true;
        return true;
    }
    run.won = sim.outcome() == BoardSimulator::Outcome::cleared;
    // The last cascades still score; they run after the result, while the player reads it.
    sim.runUntilFinished(_bounds.move);
    run.score = sim.board().getScore();
    return true;
}

bool StageBot::playMoves(BoardSimulator& sim, long start, Run& run) const
{
    // A quarter turn leaves play only for its own half second.
    while (inPlay(sim.board())) {
        const long moveStart = sim.frame();
        const long cap = framesLeft(sim, start, _bounds.move + 1);
        const bool settled = cap > 0 && sim.runUntilSettled(cap);
        // Taken before the check below, so a cascade that was cut counts too: with a bound of 900
        // frames it can reach 901.
        run.longestMove = std::max(run.longestMove, sim.frame() - moveStart);
        if (!settled)
            return false;
        if (sim.board().getState() != PuzzleBoard::BoardState::playing)
            break;
        BoardSimulator::Swap swap{};
        if (chooseSwap(sim, swap, _bounds.move + 1)) {
            // This swap's cascade is settled and timed at the top of the next pass; the first pass
            // does so for the opening board.
            sim.swap(swap.a, swap.b);
            continue;
        }
        // A settled board in play without a swap is one no shuffle can give a
        // move: a turn moves its pieces, so they may line up anew.
        run.stranded = run.stranded || sim.board().getMoves() > 0;
        if (!sim.turn(PuzzleBoard::Turn::left))
            sim.step();
    }
    return true;
}

long StageBot::framesLeft(const BoardSimulator& sim, long start, long cap) const
{
    // With a game bound of 72000 and 71900 frames gone, 101 are left, so a cap of 901 becomes 101.
    // Past the bound this is 0 or less, which playMoves() tests for.
    return std::min(cap, _bounds.game + 1 - (sim.frame() - start));
}

StageBot::Bounds StageBot::withGame(long gameFrames)
{
    Bounds bounds;
    bounds.game = gameFrames;
    return bounds;
}

bool StageBot::chooseSwap(const BoardSimulator& sim, BoardSimulator::Swap& best, long frameCap)
{
    BoardSimulator probe(sim);
    const std::vector<BoardSimulator::Swap> swaps = probe.possibleSwaps();
    int bestLevels = -1;
    int bestScore = -1;
    for (const BoardSimulator::Swap& swap : swaps) {
        BoardSimulator trial(sim);
        trial.swap(swap.a, swap.b);
        trial.runUntilSettled(frameCap);
        const int levels = sealLevels(sim.board()) - sealLevels(trial.board());
        const int score = trial.board().getScore();
        // Levels decide and score only breaks ties: (1, 300), (2, 100), (2, 250) replace each
        // other in turn, and a later equal pair changes nothing. Trials share one starting board,
        // so total scores compare like gains.
        if (levels > bestLevels || (levels == bestLevels && score > bestScore)) {
            bestLevels = levels;
            bestScore = score;
            best = swap;
        }
    }
    return !swaps.empty();
}

bool StageBot::inPlay(const PuzzleBoard& board)
{
    const PuzzleBoard::BoardState state = board.getState();
    return state == PuzzleBoard::BoardState::playing || state == PuzzleBoard::BoardState::rotating;
}

// Sums levels rather than sealed cells, so a swap that only weakens a seal still counts.
int StageBot::sealLevels(const PuzzleBoard& board)
{
    int levels = 0;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        levels += board.sealLevel(index);
    return levels;
}

bool StageBot::readTable(const std::string& path, StageTable& table)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer without touching the stream's flags; a failed open shows here
    // as failbit without eofbit.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "StageBot: cannot read %s\n", path.c_str());
        return false;
    }
    return table.initWithText(text);
}
