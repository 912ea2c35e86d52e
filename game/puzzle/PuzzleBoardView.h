#pragma once
/// Everything the board model does that takes time or shows, and the board's
/// reports: the one door between the board's rules and whatever displays them.
///
/// The play screen implements it with the piece, seal and block sprites and
/// their actions; the simulator with a virtual clock; the tests with a
/// recorder. The model never waits: it starts an animation here and keeps the
/// piece busy until the implementation calls the matching completion back on
/// the model (`PuzzleBoard::finishVanish`, `onLanded`, `onBounced`,
/// `finishBreak`, `shuffleTurned`, `shuffleShown`, `reportBonusRemoval`,
/// `relayoutAfterRotation`). Stopping a piece (`stopPiece`) cancels its
/// pending completions: a stopped animation never completes. The board's
/// quarter turn belongs to no piece and is never cancelled.
///
/// Cells are named by their board index, column i × 9 + row j.

#include "engine/base/Point.h"
#include "game/puzzle/PuzzleBoard.h"

#include <array>
#include <cstdint>
#include <string>

class PuzzleBoardView {
public:
    virtual ~PuzzleBoardView() = default;

    /// Monotonic clock in seconds: the pieces' time stamps and the last fall.
    virtual double now() = 0;

    /// Where the piece of `index` is shown right now, in board coordinates.
    virtual engine::Point piecePosition(int index) = 0;

    /// Stop every animation of the piece, its wobble included.
    virtual void stopPiece(int index) = 0;

    /// Show the piece as `kind` (frame and tint); hide it for kind -1.
    virtual void showPiece(int index, int kind) = 0;

    virtual void setPieceOpacity(int index, std::uint8_t opacity) = 0;

    /// 1.5 for the tap selection, 1.0 otherwise.
    virtual void setPieceScale(int index, float scale) = 0;

    /// Show the piece away from its cell's centre by `fingerOffset`, the way
    /// the finger moved since the touch began (screen design points, y up;
    /// the view converts it into board space).
    virtual void dragPiece(int index, const engine::Point& fingerOffset) = 0;

    /// Show the stopped piece still on its cell's centre.
    virtual void restPiece(int index) = 0;

    /// Wait `before`, fade out growing to 1.5 over `duration`, wait `after`,
    /// then `PuzzleBoard::finishVanish`.
    virtual void runVanish(int index, float duration, float before, float after) = 0;

    /// Place the piece at `start`, show it and move it to its cell's centre over
    /// `duration`, then `PuzzleBoard::onLanded`.
    virtual void runFall(int index, const engine::Point& start, float duration) = 0;

    /// Place the piece at `start` and curve it into its cell's centre in
    /// 0.15 s, then `PuzzleBoard::onLanded`.
    virtual void runMove(int index, const engine::Point& start) = 0;

    /// Curve the piece from where it is to `via` and back to its cell's centre,
    /// then `PuzzleBoard::onBounced`.
    virtual void runBounce(int index, const engine::Point& via) = 0;

    /// Move the piece through the four points, 0.1 s each, for ever.
    virtual void runWobble(int index, const std::array<engine::Point, 4>& points) = 0;

    /// The shuffle's wave: wait `firstDelay`, fade out growing to 1.5 in 0.3 s,
    /// wait `secondDelay`, `PuzzleBoard::shuffleTurned`; then wait `firstDelay`,
    /// fade in over 0.3 s, wait `secondDelay`, `PuzzleBoard::shuffleShown`.
    virtual void runShuffleWave(int index, float firstDelay, float secondDelay) = 0;

    /// After `delay`, `PuzzleBoard::reportBonusRemoval` (a piece animation:
    /// stopping the piece cancels it).
    virtual void runBonusRemovalReport(int index, float delay) = 0;

    /// The quarter turn: the board turns 90 degrees in 0.5 s, anticlockwise on
    /// screen to the left and clockwise to the right, while every piece turns
    /// the other way and so stays upright. At the end the board's and the
    /// pieces' rotations return to 0, the seals and blocks keep the turn in
    /// their own rotation, and `PuzzleBoard::relayoutAfterRotation` (direction)
    /// moves the cells' contents to where the turn took them.
    virtual void runTurn(PuzzleBoard::Turn direction) = 0;

    /// Show the seal at `level`: 2 full, 1 weak, 0 hidden.
    virtual void showSeal(int index, int level) = 0;

    /// Show the block as `kind` at scale 1.0: ice or a net, otherwise hidden.
    virtual void showBlock(int index, PuzzleBoard::BlockKind kind) = 0;

    /// Fade the block out growing to 1.5 over `duration`, then
    /// `PuzzleBoard::finishBreak`.
    virtual void runBlockBreak(int index, float duration) = 0;

    /// Whether the cell belongs to the board's shape (the clipping stencil).
    virtual void showCell(int index, bool exists) = 0;

    /// Play the sound effect `name` ("se_magic1.dat") at pitch 1, pan 0, gain 1.
    virtual void playSe(const std::string& name) = 0;

    /// Play the voice `name` ("vo_attack3.dat").
    virtual void playVoice(const std::string& name) = 0;

    /// The score after a scoring removal.
    virtual void scoreChanged(int score) = 0;

    /// The piece of `index` started vanishing by a match or an effect, shown at
    /// `position`; its kind is still the removed one.
    virtual void pieceRemoved(int index, const engine::Point& position) = 0;

    /// A member of a group of four or more, at `piece`, merges into the
    /// special that forms at `special`.
    virtual void specialMerged(const engine::Point& piece, const engine::Point& special) = 0;

    /// A cell of the area of a firing special of `specialKind` (10 ... 15),
    /// named by the centre of its cell.
    virtual void specialCell(int specialKind, const engine::Point& cell) = 0;

    /// A shuffle starts during play.
    virtual void shuffleStarted() = 0;

    /// The moves left: every frame of set-up and play, and after each bonus conversion.
    virtual void movesChanged(int moves) = 0;

    /// The bonus pass turns the piece of `index`, at `position`, into moves' worth of magic.
    virtual void bonusPiece(int index, const engine::Point& position) = 0;

    /// The stage ended, once: cleared, or lost.
    virtual void gameEnded(bool cleared) = 0;
};
