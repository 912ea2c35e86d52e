#pragma once
/// The board played without a window: the real `PuzzleBoard` and its rules
/// on a virtual clock of 1/60 s frames, with every animation a timer of the
/// game's duration and every piece's position worked out along its path.
///
/// A timer runs the way the game's actions do: started in one frame, it takes
/// its first step in the next one without advancing, then adds 1/60 s a frame
/// and ends in the first frame whose sum reaches its duration. Ends due in one
/// frame run in the order their timers started, before the board's update.
///
/// Frames in which nothing can change (no timer ends, the hint is not due,
/// and the last update changed nothing) may be skipped; the results are those
/// of stepping every frame. Sounds and reports go nowhere.
///
/// A simulator can be copied: the copy plays on from the same frame with its
/// own random engine in the same state, which is how the stage bot tries a
/// move before playing it.
///
/// Usage:
/// \code
/// BoardSimulator sim;
/// if (!sim.initWithStage(stage, table, Staff(), seed))
///     return;
/// while (sim.outcome() == BoardSimulator::Outcome::playing) {
///     const auto swaps = sim.possibleSwaps();
///     sim.swap(swaps.front().a, swaps.front().b);
///     sim.runUntilSettled(frameCap);
/// }
/// \endcode

#include "game/puzzle/PieceMotion.h"
#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleBoardView.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

class StageTable;
struct StageData;
struct Staff;

class BoardSimulator : public PuzzleBoardView {
public:
    static constexpr double frameSeconds = 1.0 / 60.0;

    enum class Outcome { playing, cleared, lost };

    /// Two neighbouring cells whose swap makes a line.
    struct Swap {
        int a;
        int b;
    };

    BoardSimulator();
    BoardSimulator(const BoardSimulator& other);
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    /// Lay out `stage` of `table` with `staff` and the engine seeded with
    /// `seed`, settle it as the set-up does and begin play. False (logged by
    /// the board) when the stage cannot be played.
    [[nodiscard]] bool initWithStage(int stage, const StageTable& table, const Staff& staff, std::uint32_t seed);
    /// The same for a stage already read.
    [[nodiscard]] bool initWithStageData(const StageData& stage, const Staff& staff, std::uint32_t seed);

    /// Every swap that would make a line and could run now, in index order.
    std::vector<Swap> possibleSwaps();

    /// Swap the pieces of `a` and `b` as a drag would; true when it cost a move.
    bool swap(int a, int b);

    /// A quarter turn; true when it started.
    bool turn(PuzzleBoard::Turn direction);

    /// Run frames until the board is settled in play, has just been cleared
    /// (before its bonus pass), or has finished and settled; at most
    /// `frameCap` frames. False when the cap was reached.
    bool runUntilSettled(long frameCap);

    /// Run frames until the stage has ended (its result shows), at most
    /// `frameCap` frames. False when the cap was reached.
    bool runUntilEnded(long frameCap);

    /// Run frames until the stage has ended and its last cascades have run
    /// out, at most `frameCap` frames. False when the cap was reached.
    bool runUntilFinished(long frameCap);

    /// Run one frame.
    void step();

    /// Whether frames in which nothing can change are skipped (the default).
    void setSkipping(bool skip) { _skipping = skip; }

    PuzzleBoard& board() { return _board; }
    const PuzzleBoard& board() const { return _board; }
    Outcome outcome() const { return _outcome; }
    /// Frames run so far, skipped ones included.
    long frame() const { return _frame; }
    int sealCount() const;

    /// \name The board's view
    /// @{
    double now() override { return secondsAt(_frame); }
    engine::Point piecePosition(int index) override;
    void stopPiece(int index) override;
    void showPiece(int, int) override {}
    void setPieceOpacity(int, std::uint8_t) override {}
    void setPieceScale(int, float) override {}
    void dragPiece(int index, const engine::Point& fingerOffset) override;
    void restPiece(int index) override;
    void runVanish(int index, float duration, float before, float after) override;
    void runFall(int index, const engine::Point& start, float duration) override;
    void runMove(int index, const engine::Point& start) override;
    void runBounce(int index, const engine::Point& via) override;
    void runWobble(int index, const std::array<engine::Point, 4>& points) override;
    void runShuffleWave(int index, float firstDelay, float secondDelay) override;
    void runBonusRemovalReport(int index, float delay) override;
    void runTurn(PuzzleBoard::Turn direction) override;
    void showSeal(int, int) override {}
    void showBlock(int, PuzzleBoard::BlockKind) override {}
    void runBlockBreak(int index, float duration) override;
    void showCell(int, bool) override {}
    void playSe(const std::string&) override {}
    void playVoice(const std::string&) override {}
    void scoreChanged(int) override {}
    void pieceRemoved(int, const engine::Point&) override {}
    void specialMerged(const engine::Point&, const engine::Point&) override {}
    void specialCell(int, const engine::Point&) override {}
    void shuffleStarted() override {}
    void movesChanged(int) override {}
    void bonusPiece(int, const engine::Point&) override {}
    void gameEnded(bool cleared) override { _outcome = cleared ? Outcome::cleared : Outcome::lost; }
    /// @}

private:
    enum class End { vanished, landed, bounced, turned, shown, broken, reported, boardTurned };

    struct Timer {
        long endFrame;
        unsigned order;      ///< start order: ends of one frame run in it
        int index;           ///< the piece or block; the direction of a turn
        End end;
        unsigned generation; ///< the piece's generation when it started
        float halfWave;      ///< a shuffle wave's half, for its second half
    };

    struct Motion {
        PieceMotion path = PieceMotion::still(engine::Point::ZERO);
        long startFrame = 0;
    };

    /// The virtual clock in frame `frame`.
    static double secondsAt(long frame) { return static_cast<double>(frame) * frameSeconds; }
    template <typename Done>
    bool runUntil(long frameCap, Done done);
    void start(int index, End end, float duration, float halfWave = 0);
    void setMotion(int index, const PieceMotion& path);
    /// Whether stopping a piece cancels a timer of this end.
    static bool belongsToPiece(End end);
    void complete(const Timer& timer);
    bool fireDueTimers();
    /// The next frame in which something can change, when the current one changed nothing.
    long nextEventFrame() const;

    std::mt19937 _random;
    PuzzleBoard _board;
    long _frame = 0;
    unsigned _order = 0;
    std::vector<Timer> _timers;
    std::array<Motion, PuzzleBoard::cellCount> _motions{};
    std::array<unsigned, PuzzleBoard::cellCount> _generations{};
    Outcome _outcome = Outcome::playing;
    bool _skipping = true;
    bool _quiet = false; ///< the last frame fired nothing and changed nothing
};
