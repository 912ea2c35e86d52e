#pragma once
/// Plays stages on the headless board the way a careful player would: at
/// every turn it tries each swap that makes a line on a copy of the board,
/// lets the copy settle, and plays the swap that took the most seal levels,
/// then the one that scored most.
///
/// It also times what a player would wait for, in game time: each move's
/// cascade (from the swap to a settled board), the bonus pass (from the last
/// seal to the result) and the whole game (from the start of play to the
/// result). A run that passes one of its bounds is cut there.

#include "game/puzzle/BoardSimulator.h"
#include "game/puzzle/Staff.h"

#include <cstdint>
#include <string>
#include <vector>

class StageTable;

class StageBot {
public:
    /// How long a player may be kept waiting, in frames of 1/60 s.
    struct Bounds {
        long move = 15L * 60;       ///< one move's cascade
        long bonusPass = 60L * 60;  ///< the last seal to the result
        long game = 20L * 60 * 60;  ///< the start of play to the result
    };

    /// How one run ended.
    struct Run {
        bool won = false;
        bool capped = false;   ///< passed a bound by a frame and was cut there: counted as lost
        bool stranded = false; ///< a settled board with moves left and no swap, after its shuffles
        int movesLeft = 0;     ///< when the last seal went
        int score = 0;
        long longestMove = 0;  ///< frames of the longest cascade after one move
        long bonusPass = 0;    ///< frames from the last seal to the result; 0 when lost
        long game = 0;         ///< frames from the start of play to the result
    };

    explicit StageBot(const Bounds& bounds)
        : _bounds(bounds)
    {
    }

    /// The default bounds for moves and the bonus pass, `gameFrames` for a whole game.
    explicit StageBot(long gameFrames)
        : _bounds(withGame(gameFrames))
    {
    }

    const Bounds& bounds() const { return _bounds; }

    /// Play stage `stage` of `table` with `staff` equipped from `seed`.
    /// False when the table refuses the stage.
    [[nodiscard]] bool play(const StageTable& table, int stage, std::uint32_t seed, Run& run,
                            const Staff& staff = Staff()) const;

    /// The generated table as plain JSON (not the enciphered asset), which is
    /// what the bot and the move benchmark read. False, logged, when it
    /// cannot be read or parsed.
    [[nodiscard]] static bool readTable(const std::string& path, StageTable& table);

    /// The swap to play, by trying each on a copy settled for at most
    /// `frameCap` frames; false when there is none. The end-to-end test plays
    /// the real game's board with it too.
    static bool chooseSwap(const BoardSimulator& sim, BoardSimulator::Swap& best, long frameCap);

private:
    static Bounds withGame(long gameFrames);
    static bool inPlay(const PuzzleBoard& board);
    static int sealLevels(const PuzzleBoard& board);
    /// Play until the last seal goes or the stage is lost; false when a bound was passed.
    bool playMoves(BoardSimulator& sim, long start, Run& run) const;
    /// Frames left of the game that began in frame `start`, one past its
    /// bound so that a game cut there shows as too long; at most `cap`.
    long framesLeft(const BoardSimulator& sim, long start, long cap) const;

    Bounds _bounds;
};
