// board_move: the cost of resolving one move on the headless board, from a
// settled board to the next one (the swap, its lines, specials, removal,
// falls, refills and cascades), over many moves of several stages and seeds.
//   board_move [MOVES [TABLE_JSON]]
// Each board plays random line-making swaps until its stage ends, then the
// next stage and seed take over; only the swap and the run to the settled
// board are timed. One line:
//   engine=zorvelle bench=board_move moves=N median_us=… p95_us=… frames_per_move=…

#include "common/FrameTimes.h"

#include "StageBot.h"

#include "game/puzzle/BoardSimulator.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int defaultMoves = 5000;
// Far beyond any cascade; a board that passes it is reported, not timed.
constexpr long frameCap = 60L * 60;
// A plain board, ice, nets, shaped boards and the crowded last stages.
constexpr int stageChoice[] = {0, 4, 8, 9, 12, 15, 19, 23};

struct Totals {
    std::vector<double> microseconds;
    long frames = 0;
};

// Play one board to its end with random swaps; false when it could not start.
bool playBoard(const StageTable& table, int stage, std::uint32_t seed, int wanted, Totals& totals)
{
    BoardSimulator sim;
    if (!sim.initWithStage(stage, table, Staff(), seed))
        return false;
    std::mt19937 choice(seed);
    while (static_cast<int>(totals.microseconds.size()) < wanted
           && sim.board().getState() == PuzzleBoard::BoardState::playing) {
        const std::vector<BoardSimulator::Swap> swaps = sim.possibleSwaps();
        if (swaps.empty())
            break;
        const BoardSimulator::Swap swap = swaps[std::uniform_int_distribution<size_t>(0, swaps.size() - 1)(choice)];
        const long startFrame = sim.frame();
        const Clock::time_point start = Clock::now();
        sim.swap(swap.a, swap.b);
        const bool settled = sim.runUntilSettled(frameCap);
        const Clock::time_point end = Clock::now();
        if (!settled) {
            std::fprintf(stderr, "board_move: stage %d seed %u did not settle\n", stage, seed);
            break;
        }
        totals.microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        totals.frames += sim.frame() - startFrame;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int wanted = argc > 1 ? std::atoi(argv[1]) : defaultMoves;
    const char* path = argc > 2 ? argv[2] : ZV_STAGE_JSON;
    StageTable table;
    if (argc > 3 || wanted < 1 || !StageBot::readTable(path, table)) {
        std::fprintf(stderr, "usage: board_move [MOVES [TABLE_JSON]]\n");
        return 2;
    }
    Totals totals;
    for (std::uint32_t seed = 1; static_cast<int>(totals.microseconds.size()) < wanted; ++seed) {
        const size_t before = totals.microseconds.size();
        for (int stage : stageChoice)
            if (stage < table.getStageCount() && !playBoard(table, stage, seed, wanted, totals)) {
                std::fprintf(stderr, "board_move: stage %d cannot be played\n", stage);
                return 1;
            }
        if (totals.microseconds.size() == before) {
            std::fprintf(stderr, "board_move: no stage of %s gave a move\n", path);
            return 1;
        }
    }
    const bench::Summary summary = bench::summarise(totals.microseconds);
    std::printf("engine=zorvelle bench=board_move moves=%zu median_us=%.1f p95_us=%.1f frames_per_move=%.1f\n",
                summary.count, summary.median, summary.p95,
                static_cast<double>(totals.frames) / static_cast<double>(summary.count));
    return 0;
}
