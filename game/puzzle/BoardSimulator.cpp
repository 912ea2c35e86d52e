/*
 * Plays a puzzle board without drawing it: the board calls the view methods here, and these turn
 * animations into timers with a computed end frame and into motions that give a position on
 * demand. A step advances the frame count, hands the ended timers back to the board in start order
 * and then updates the board. The run loops repeat steps and jump ahead when the last one was
 * quiet. Moves clear the quiet flag, so the frame after them is really run. A generation number
 * per piece cancels the timers of a stopped piece.
 */
#include "game/puzzle/BoardSimulator.h"

#include "game/puzzle/StageRules.h"
#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The set-up settles at once (its pieces are disabled); this only bounds a
// table whose refills kept forming lines.
constexpr int setUpFrames = 100;

/// Frames from the one an action starts in to the one it ends in: the first
/// step only starts it, every later one adds a frame's time, summed in single
/// precision as the game's actions sum it.
long framesFor(float duration)
{
    const float frame = static_cast<float>(BoardSimulator::frameSeconds);
    // An action of no length still lasts the engine's shortest interval, so it
    // ends a frame after its first step, as a longer one does.
    const float length = std::max(duration, FLT_EPSILON);
    float elapsed = 0;
    // A duration of 0.02 s needs two additions (0.0167, 0.0333) and gives 3; a duration of 0 needs
    // one and gives 2.
    long frames = 1;
    while (elapsed < length) {
        elapsed += frame;
        ++frames;
    }
    return frames;
}

} // namespace

BoardSimulator::BoardSimulator()
    : _board(*this, _random)
{
}

// The board is built on this copy as its view and on this copy's random engine, so playing the
// copy leaves `other` alone. Timers and generations must be copied together, because a piece's
// timer counts only while the two numbers match.
BoardSimulator::BoardSimulator(const BoardSimulator& other)
    : PuzzleBoardView(other)
    , _random(other._random)
    , _board(*this, _random)
    , _frame(other._frame)
    , _order(other._order)
    , _timers(other._timers)
    , _motions(other._motions)
    , _generations(other._generations)
    , _outcome(other._outcome)
    , _skipping(other._skipping)
    , _quiet(other._quiet)
{
    _board.copyStateFrom(other._board);
}

bool BoardSimulator::initWithStage(int stage, const StageTable& table, const Staff& staff, std::uint32_t seed)
{
    StageData data;
    return table.getStage(stage, data) && initWithStageData(data, staff, seed);
}

// May be called again on a used simulator. `_order` and `_generations` run on from the earlier
// game, which does not matter: no old timer is left to compare with them.
bool BoardSimulator::initWithStageData(const StageData& stage, const Staff& staff, std::uint32_t seed)
{
    _random.seed(seed);
    // The reset comes before the board is laid out, since it would wipe any timer or motion the
    // board starts while doing so.
    _frame = 0;
    _timers.clear();
    _outcome = Outcome::playing;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        _motions[index] = Motion{PieceMotion::still(PuzzleBoard::basePosition(index)), 0};
    if (!_board.initWithStageData(0, stage, staff))
        return false;
    // `_quiet` may be left over from an earlier game, so the first step runs whatever it says.
    for (int frame = 0; frame < setUpFrames && !(frame > 0 && _quiet); ++frame)
        step();
    _board.beginPlay();
    _quiet = false;
    return true;
}

// ---------------------------------------------------------------- moves

std::vector<BoardSimulator::Swap> BoardSimulator::possibleSwaps()
{
    std::vector<Swap> swaps;
    const auto idle = [this](int index) { return _board.piece(index).state == PuzzleBoard::PieceState::idle; };
    // Looking only at the neighbours with the next i and the next j finds each pair once, always
    // with a < b; -1 stands for a neighbour beyond the edge.
    for (int a = 0; a < PuzzleBoard::cellCount; ++a) {
        const int i = a / PuzzleBoard::boardSize;
        const int j = a % PuzzleBoard::boardSize;
        for (int b : {i + 1 < PuzzleBoard::boardSize ? PuzzleBoard::indexOf(i + 1, j) : -1,
                      j + 1 < PuzzleBoard::boardSize ? PuzzleBoard::indexOf(i, j + 1) : -1})
            if (b >= 0 && idle(a) && idle(b) && _board.piece(a).kind != _board.piece(b).kind
                && _board.swapMakesLine(a, b))
                swaps.push_back({a, b});
    }
    return swaps;
}

bool BoardSimulator::swap(int a, int b)
{
    // Cleared even if the board refuses the swap: that costs one frame run in full, while a stale
    // true could skip the frames in which the swap takes effect.
    _quiet = false;
    return _board.swapByTouch(a, b);
}

bool BoardSimulator::turn(PuzzleBoard::Turn direction)
{
    _quiet = false;
    return direction == PuzzleBoard::Turn::left ? _board.rotateLeft() : _board.rotateRight();
}

int BoardSimulator::sealCount() const
{
    int seals = 0;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        seals += _board.sealLevel(index) != 0 ? 1 : 0;
    return seals;
}

// ---------------------------------------------------------------- frames

template <typename Done>
bool BoardSimulator::runUntil(long frameCap, Done done)
{
    const long limit = _frame + frameCap;
    // A skip stops one frame short because `step` adds one. At frame 100 with a cap of 50 and a
    // timer ending in 120, the clock jumps to 119 and the step runs 120. With nothing due until
    // 200 it jumps to 149, runs 150 and the loop ends.
    while (_frame < limit) {
        if (_skipping && _quiet)
            _frame = std::max(_frame, std::min(nextEventFrame(), limit) - 1);
        step();
        // Asked only after a step, so with a positive cap at least one frame runs even when the
        // condition already held.
        if (done())
            return true;
    }
    return false;
}

bool BoardSimulator::runUntilSettled(long frameCap)
{
    return runUntil(frameCap, [this] {
        const PuzzleBoard::BoardState state = _board.getState();
        return state == PuzzleBoard::BoardState::cleared
            || (_board.isSettled()
                && (state == PuzzleBoard::BoardState::playing || state == PuzzleBoard::BoardState::finished));
    });
}

bool BoardSimulator::runUntilEnded(long frameCap)
{
    // Without this check an ended stage would run one more frame, or give false for a cap of 0.
    if (_outcome != Outcome::playing)
        return true;
    return runUntil(frameCap, [this] { return _outcome != Outcome::playing; });
}

bool BoardSimulator::runUntilFinished(long frameCap)
{
    return runUntil(frameCap,
                    [this] { return _board.getState() == PuzzleBoard::BoardState::finished && _board.isSettled(); });
}

void BoardSimulator::step()
{
    // The clock moves first, so timers and board both see the new frame, and timers started now
    // count from it.
    ++_frame;
    const PuzzleBoard::Fields before = _board.fields();
    const bool fired = fireDueTimers();
    _board.update();
    _quiet = !fired && _board.fields() == before;
}

long BoardSimulator::nextEventFrame() const
{
    // Stays LONG_MAX when nothing is pending; `runUntil` cuts it down to its limit. Cancelled
    // timers are passed over, as they would only cause a needless stop.
    long next = LONG_MAX;
    for (const Timer& timer : _timers)
        if (!belongsToPiece(timer.end) || timer.generation == _generations[timer.index])
            next = std::min(next, timer.endFrame);
    if (_board.getState() == PuzzleBoard::BoardState::playing && !_board.isHintDue(secondsAt(_frame))) {
        // The first frame whose clock is past the hint's time.
        long due = static_cast<long>(std::floor((_board.getLastFallTime() + PuzzleBoard::hintDelay) / frameSeconds));
        // Rounding down may land a frame early, so the board's own test decides. For a hint time
        // of 2.51 s the search starts at frame 150 (2.5 s) and ends at 151.
        while (!_board.isHintDue(secondsAt(due)))
            ++due;
        next = std::min(next, due);
    }
    return next;
}

bool BoardSimulator::fireDueTimers()
{
    // Due timers are copied out and erased before any of them runs, because `complete` can start
    // new ones and so change `_timers` during the loop. Cancelled timers are dropped here too.
    std::vector<Timer> due;
    for (const Timer& timer : _timers)
        if (timer.endFrame <= _frame)
            due.push_back(timer);
    if (due.empty())
        return false;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [this](const Timer& t) { return t.endFrame <= _frame; }),
                  _timers.end());
    std::sort(due.begin(), due.end(), [](const Timer& x, const Timer& y) { return x.order < y.order; });
    bool fired = false;
    for (const Timer& timer : due) {
        // An earlier end of this frame may have stopped the piece.
        if (belongsToPiece(timer.end) && timer.generation != _generations[timer.index])
            continue;
        complete(timer);
        fired = true;
    }
    return fired;
}

void BoardSimulator::complete(const Timer& timer)
{
    switch (timer.end) {
    case End::vanished: _board.finishVanish(timer.index); break;
    case End::landed: _board.onLanded(timer.index); break;
    case End::bounced: _board.onBounced(timer.index); break;
    // The wave's midpoint: the second half is started after the board's call, so it carries the
    // generation the piece has by then.
    case End::turned:
        _board.shuffleTurned(timer.index);
        start(timer.index, End::shown, timer.halfWave);
        break;
    case End::shown: _board.shuffleShown(timer.index); break;
    case End::broken: _board.finishBreak(timer.index); break;
    case End::reported: _board.reportBonusRemoval(timer.index); break;
    case End::boardTurned: _board.relayoutAfterRotation(static_cast<PuzzleBoard::Turn>(timer.index)); break;
    }
}

// The index of these two ends is a block or a turn direction, so checking it against
// `_generations` would tie them to an unrelated piece.
bool BoardSimulator::belongsToPiece(End end)
{
    return end != End::broken && end != End::boardTurned;
}

void BoardSimulator::start(int index, End end, float duration, float halfWave)
{
    const unsigned generation = belongsToPiece(end) ? _generations[index] : 0;
    _timers.push_back(Timer{_frame + framesFor(duration), ++_order, index, end, generation, halfWave});
}

// ---------------------------------------------------------------- the view

engine::Point BoardSimulator::piecePosition(int index)
{
    // A motion set in frame 10 is still at its start in frame 11 and has advanced 1/60 s in frame
    // 12, in step with `framesFor`.
    const Motion& motion = _motions[index];
    // The first step after the start does not advance.
    const long steps = std::max(0L, _frame - motion.startFrame - 1);
    return motion.path.positionAt(static_cast<float>(static_cast<double>(steps) * frameSeconds));
}

// Replaces the path only; the piece's pending timers still fire unless `stopPiece` cancels them.
void BoardSimulator::setMotion(int index, const PieceMotion& path)
{
    _motions[index] = Motion{path, _frame};
}

// Freezes the piece where it is now. Raising the generation cancels its timers without searching
// for them; they stay in the list until due.
void BoardSimulator::stopPiece(int index)
{
    setMotion(index, PieceMotion::still(piecePosition(index)));
    ++_generations[index];
}

void BoardSimulator::dragPiece(int index, const engine::Point& fingerOffset)
{
    setMotion(index, PieceMotion::still(PuzzleBoard::basePosition(index) + fingerOffset));
}

void BoardSimulator::restPiece(int index)
{
    setMotion(index, PieceMotion::still(PuzzleBoard::basePosition(index)));
}

// Added from left to right, the order in which `sequenceOf` folds its actions, so that rounding
// agrees.
void BoardSimulator::runVanish(int index, float duration, float before, float after)
{
    start(index, End::vanished, before + duration + after);
}

void BoardSimulator::runFall(int index, const engine::Point& start, float duration)
{
    setMotion(index, PieceMotion::fall(start, PuzzleBoard::basePosition(index), duration));
    // `this->` is needed because the parameter `start` hides the method.
    this->start(index, End::landed, duration);
}

void BoardSimulator::runMove(int index, const engine::Point& start)
{
    setMotion(index, PieceMotion::move(start, PuzzleBoard::basePosition(index)));
    this->start(index, End::landed, PieceMotion::curveDuration);
}

void BoardSimulator::runBounce(int index, const engine::Point& via)
{
    // The current position is read before the new motion replaces the old one. One timer covers
    // both legs.
    setMotion(index, PieceMotion::bounce(piecePosition(index), via, PuzzleBoard::basePosition(index)));
    start(index, End::bounced, 2 * PieceMotion::curveDuration);
}

void BoardSimulator::runWobble(int index, const std::array<engine::Point, 4>& points)
{
    // No timer is started: the wobble goes on until another motion replaces it.
    setMotion(index, PieceMotion::wobble(piecePosition(index), points));
}

void BoardSimulator::runShuffleWave(int index, float firstDelay, float secondDelay)
{
    const float half = firstDelay + PieceMotion::shuffleFade + secondDelay;
    // `half` is passed twice: as this timer's duration and as the length `complete` gives the
    // second half.
    start(index, End::turned, half, half);
}

void BoardSimulator::runBonusRemovalReport(int index, float delay)
{
    start(index, End::reported, delay);
}

void BoardSimulator::runTurn(PuzzleBoard::Turn direction)
{
    // The direction travels in the timer's index, and `complete` casts it back.
    start(static_cast<int>(direction), End::boardTurned, PieceMotion::turnDuration);
}

void BoardSimulator::runBlockBreak(int index, float duration)
{
    start(index, End::broken, duration);
}
