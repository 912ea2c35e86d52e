// A stage table's text through its parser and the stage rules; the first
// stages the rules accept are laid out on the simulated board and played for
// a few moves.
#include "game/puzzle/BoardSimulator.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageRules.h"
#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int STAGES_PLAYED = 2;
constexpr int MOVES_PLAYED = 3;
// About a minute of play a move: far more than a settled move takes.
constexpr long FRAMES_A_MOVE = 60 * 60;

void playAFewMoves(BoardSimulator& sim)
{
    for (int move = 0; move < MOVES_PLAYED && sim.outcome() == BoardSimulator::Outcome::playing; ++move) {
        const std::vector<BoardSimulator::Swap> swaps = sim.possibleSwaps();
        if (swaps.empty())
            return;
        const BoardSimulator::Swap& chosen = swaps[static_cast<std::size_t>(move) % swaps.size()];
        (void)sim.swap(chosen.a, chosen.b);
        (void)sim.runUntilSettled(FRAMES_A_MOVE);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StageTable table;
    if (!table.initWithText(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const int stages = std::min(table.getStageCount(), STAGES_PLAYED);
    for (int stage = 0; stage < stages; ++stage) {
        StageData read;
        if (!table.getStage(stage, read))
            continue;
        (void)StageRules::iceFaults(read);
        BoardSimulator sim;
        if (sim.initWithStage(stage, table, Staff(), static_cast<std::uint32_t>(stage)))
            playAFewMoves(sim);
    }
    return 0;
}
