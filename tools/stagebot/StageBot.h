#pragma once
/// Plays stages on the headless board the way a careful player would: at
/// every turn it tries each swap that makes a line on a copy of the board,
/// lets the copy settle, and plays the swap that took the most seal levels,
/// then the one that scored most.

#include "game/puzzle/BoardSimulator.h"

#include <cstdint>
#include <string>
#include <vector>

class StageTable;

class StageBot {
public:
    /// How one run ended.
    struct Run {
        bool won = false;
        bool capped = false; ///< passed the frame cap: counted as lost
        int movesLeft = 0;   ///< when the last seal went
        int score = 0;
    };

    /// `frameCap` bounds one run, counted as lost when it passes.
    explicit StageBot(long frameCap)
        : _frameCap(frameCap)
    {
    }

    /// Play stage `stage` of `table` with the plain staff from `seed`.
    /// False when the table refuses the stage.
    [[nodiscard]] bool play(const StageTable& table, int stage, std::uint32_t seed, Run& run) const;

    /// The generated table as plain JSON (not the enciphered asset), which is
    /// what the bot and the move benchmark read. False, logged, when it
    /// cannot be read or parsed.
    [[nodiscard]] static bool readTable(const std::string& path, StageTable& table);

    /// The swap to play, by trying each on a copy; false when there is none.
    /// The end-to-end test plays the real game's board with it too.
    static bool chooseSwap(const BoardSimulator& sim, BoardSimulator::Swap& best, long frameCap);

private:
    static bool inPlay(const PuzzleBoard& board);
    static int sealLevels(const PuzzleBoard& board);

    long _frameCap;
};
