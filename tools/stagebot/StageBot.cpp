#include "StageBot.h"

#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"

#include <cstdio>
#include <fstream>
#include <iterator>

bool StageBot::play(const StageTable& table, int stage, std::uint32_t seed, Run& run) const
{
    BoardSimulator sim;
    if (!sim.initWithStage(stage, table, Staff(), seed))
        return false;
    run = Run();
    // A quarter turn leaves play only for its own half second.
    while (inPlay(sim.board())) {
        if (sim.frame() >= _frameCap || !sim.runUntilSettled(_frameCap - sim.frame())) {
            run.capped = true;
            return true;
        }
        if (sim.board().getState() != PuzzleBoard::BoardState::playing)
            break;
        BoardSimulator::Swap swap{};
        if (chooseSwap(sim, swap, _frameCap))
            sim.swap(swap.a, swap.b);
        else if (!sim.turn(PuzzleBoard::Turn::left))
            sim.step();
        // NOTE: a settled board without a swap is one whose shuffle found no
        // move: a turn moves its pieces, so they may line up anew.
    }
    run.movesLeft = sim.board().getMoves();
    // The bonus pass and the last cascades still score.
    if (!sim.runUntilFinished(_frameCap)) {
        run.capped = true;
        return true;
    }
    run.won = sim.outcome() == BoardSimulator::Outcome::cleared;
    run.score = sim.board().getScore();
    return true;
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
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "StageBot: cannot read %s\n", path.c_str());
        return false;
    }
    return table.initWithText(text);
}
