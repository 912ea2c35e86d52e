/*
 * Stands in for a real view by turning animations into queue entries that wait for the test.
 * Nearly all the run methods queue an end, and finishAll or nextFrame later takes ends out and
 * hands them to complete, which calls back into the board. Those callbacks may queue or stop
 * further animations, so the queue can change between any two ends. The board must be attached
 * before time passes.
 */
#include "RecordingBoardView.h"

#include <algorithm>

RecordingBoardView::RecordingBoardView()
{
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        positions[index] = PuzzleBoard::basePosition(index);
    // These arrays have no initialisers in the class, so without the fills a test would read
    // indeterminate values for cells the board has not shown yet.
    shownKind.fill(-2);
    shownSeal.fill(-1);
    shownBlock.fill(static_cast<PuzzleBoard::BlockKind>(-1));
    shownCell.fill(false);
    opacity.fill(255);
    scale.fill(1.0f);
}

void RecordingBoardView::finishAll()
{
    while (!_pending.empty()) {
        // Copied before the erase, because complete may grow or shrink the queue. The clock moves
        // per end: three ends take it from 100.0 to 101.5.
        const Pending next = _pending.front();
        _pending.erase(_pending.begin());
        clock += 0.5;
        complete(next);
    }
}

void RecordingBoardView::nextFrame()
{
    // Ids are collected rather than iterators, which the callbacks would invalidate. If ends 4 and
    // 5 are due and 4 queues 6, then 6 waits for the next frame. The clock moves once for the
    // whole frame, unlike in finishAll.
    std::vector<unsigned> due;
    for (const Pending& p : _pending)
        due.push_back(p.id);
    clock += 0.5;
    for (unsigned id : due) {
        // An earlier end may have stopped a piece whose own end was due too.
        const auto found = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.id == id; });
        if (found == _pending.end())
            continue;
        const Pending next = *found;
        _pending.erase(found);
        complete(next);
    }
    _board->update();
}

void RecordingBoardView::hold(int index, End end)
{
    _pending.push_back({index, end, ++_lastId});
}

bool RecordingBoardView::stoppedBy(const Pending& pending, int index)
{
    // A board turn keeps its direction in index, so without the exception stopping piece 1 could
    // cancel a turn whose direction has the value 1. A block break also outlasts a stop of the
    // piece with its index.
    return pending.index == index && pending.end != End::broken && pending.end != End::boardTurned;
}

bool RecordingBoardView::isAnimating(int index) const
{
    return std::any_of(_pending.begin(), _pending.end(), [&](const Pending& p) { return stoppedBy(p, index); });
}

void RecordingBoardView::complete(const Pending& pending)
{
    switch (pending.end) {
    case End::vanished: _board->finishVanish(pending.index); break;
    case End::landed:
        // The position is set before the callback, so a board that asks for it there already sees
        // the piece on its cell.
        positions[pending.index] = PuzzleBoard::basePosition(pending.index);
        _board->onLanded(pending.index);
        break;
    case End::bounced:
        positions[pending.index] = PuzzleBoard::basePosition(pending.index);
        _board->onBounced(pending.index);
        break;
    case End::turned:
        _board->shuffleTurned(pending.index);
        // A shuffle wave has two ends: the second is queued only once the first has run, so it
        // takes two calls of nextFrame.
        hold(pending.index, End::shown);
        break;
    case End::shown: _board->shuffleShown(pending.index); break;
    case End::broken: _board->finishBreak(pending.index); break;
    case End::reported: _board->reportBonusRemoval(pending.index); break;
    case End::boardTurned: _board->relayoutAfterRotation(static_cast<PuzzleBoard::Turn>(pending.index)); break;
    }
}

void RecordingBoardView::stopPiece(int index)
{
    stops.push_back(index);
    // The cancelled ends never reach the board, and the position is left alone: a stopped fall
    // stays at its start point.
    _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                  [&](const Pending& p) { return stoppedBy(p, index); }),
                   _pending.end());
}

void RecordingBoardView::dragPiece(int index, const engine::Point& fingerOffset)
{
    // Measured from the cell, not from the current position, so repeated drags do not add up.
    positions[index] = PuzzleBoard::basePosition(index) + fingerOffset;
}

void RecordingBoardView::runBonusRemovalReport(int index, float)
{
    // The report comes half-way through the fade, before any end started earlier.
    _pending.insert(_pending.begin(), {index, End::reported, ++_lastId});
}

void RecordingBoardView::runTurn(PuzzleBoard::Turn direction)
{
    turns.push_back(direction);
    hold(static_cast<int>(direction), End::boardTurned);
}

void RecordingBoardView::runVanish(int index, float, float, float)
{
    vanishes.push_back(index);
    hold(index, End::vanished);
}

void RecordingBoardView::runFall(int index, const engine::Point& start, float duration)
{
    positions[index] = start;
    falls.push_back({index, start, duration});
    hold(index, End::landed);
}

void RecordingBoardView::runMove(int index, const engine::Point& start)
{
    positions[index] = start;
    hold(index, End::landed);
}

void RecordingBoardView::runBounce(int index, const engine::Point&)
{
    hold(index, End::bounced);
}

// Queues nothing, so a wobble never makes isAnimating true and never calls the board back.
void RecordingBoardView::runWobble(int index, const std::array<engine::Point, 4>&)
{
    wobbles.push_back(index);
}

void RecordingBoardView::runShuffleWave(int index, float firstDelay, float secondDelay)
{
    waves.push_back(index);
    waveDelays[index] = {firstDelay, secondDelay};
    hold(index, End::turned);
}

void RecordingBoardView::runBlockBreak(int index, float)
{
    hold(index, End::broken);
}

void RecordingBoardView::specialMerged(const engine::Point& piece, const engine::Point& special)
{
    // Both lists grow together, so entry n of one belongs to entry n of the other.
    merges.push_back(piece);
    mergeTargets.push_back(special);
}
