#include "RecordingBoardView.h"

#include <algorithm>

RecordingBoardView::RecordingBoardView()
{
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        positions[index] = PuzzleBoard::basePosition(index);
    shownKind.fill(-2);
    shownSeal.fill(-1);
    shownBlock.fill(-1);
    shownCell.fill(false);
    opacity.fill(255);
}

void RecordingBoardView::finishAll()
{
    while (!_pending.empty()) {
        const Pending next = _pending.front();
        _pending.erase(_pending.begin());
        clock += 0.5;
        complete(next);
    }
}

bool RecordingBoardView::isAnimating(int index) const
{
    return std::any_of(_pending.begin(), _pending.end(),
                       [&](const Pending& p) { return p.index == index && p.end != End::broken; });
}

void RecordingBoardView::complete(const Pending& pending)
{
    switch (pending.end) {
    case End::vanished: _board->finishVanish(pending.index); break;
    case End::landed:
        positions[pending.index] = PuzzleBoard::basePosition(pending.index);
        _board->onLanded(pending.index);
        break;
    case End::bounced:
        positions[pending.index] = PuzzleBoard::basePosition(pending.index);
        _board->onBounced(pending.index);
        break;
    case End::turned:
        _board->shuffleTurned(pending.index);
        _pending.push_back({pending.index, End::shown});
        break;
    case End::shown: _board->shuffleShown(pending.index); break;
    case End::broken: _board->finishBreak(pending.index); break;
    }
}

void RecordingBoardView::stopPiece(int index)
{
    stops.push_back(index);
    _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                  [&](const Pending& p) { return p.index == index && p.end != End::broken; }),
                   _pending.end());
}

void RecordingBoardView::runVanish(int index, float, float, float)
{
    vanishes.push_back(index);
    _pending.push_back({index, End::vanished});
}

void RecordingBoardView::runFall(int index, const engine::Point& start, float duration)
{
    positions[index] = start;
    falls.push_back({index, start, duration});
    _pending.push_back({index, End::landed});
}

void RecordingBoardView::runMove(int index, const engine::Point& start)
{
    positions[index] = start;
    _pending.push_back({index, End::landed});
}

void RecordingBoardView::runBounce(int index, const engine::Point&)
{
    _pending.push_back({index, End::bounced});
}

void RecordingBoardView::runWobble(int index, const std::array<engine::Point, 4>&)
{
    wobbles.push_back(index);
}

void RecordingBoardView::runShuffleWave(int index, float, float)
{
    waves.push_back(index);
    _pending.push_back({index, End::turned});
}

void RecordingBoardView::runBlockBreak(int index, float)
{
    _pending.push_back({index, End::broken});
}

void RecordingBoardView::specialMerged(const engine::Point& piece, const engine::Point& special)
{
    merges.push_back(piece);
    mergeTargets.push_back(special);
}
