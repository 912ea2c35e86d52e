#include "game/puzzle/PuzzleBoard.h"

#include "engine/base/Log.h"
#include "game/GameRandom.h"
#include "game/puzzle/PuzzleBoardView.h"
#include "game/puzzle/PuzzleSpecials.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageRules.h"
#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Removals by lines and specials fade over this long, as do breaking blocks.
constexpr float removalDuration = 0.5f;
// A fall takes 0.1 s per 32-pixel cell.
constexpr float fallSecondsPerPixel = 0.0625f * 0.05f;
constexpr int shuffleTries = 10;
constexpr float shuffleStep = 0.05f;
// The hint shows once the board has been still this long.
constexpr double hintDelay = 5.0;
// A finger that went further than this (|x| + |y|, design points) swaps.
constexpr int dragThreshold = 16;
constexpr float selectedScale = 1.5f;
// The bonus pass converts at most this many moves per pass.
constexpr int conversionsPerPass = 5;
// A conversion fades after waiting as long as it fades.
constexpr float conversionDelay = 0.5f;

// The voices' previous numbers live for the process, so that the next board
// does not repeat the voice the last one ended with.
int previousAttackVoice = 0;
int previousMissVoice = 0;

} // namespace

/// A line of three: its members, and whether it runs along i.
struct PuzzleBoard::Line {
    int centre;
    int previous;
    int next;
    bool horizontal;
    int i;
    int j;
};

PuzzleBoard::PuzzleBoard(PuzzleBoardView& view, std::mt19937& random)
    : _view(view)
    , _random(random)
{
}

void PuzzleBoard::copyStateFrom(const PuzzleBoard& other)
{
    _pieces = other._pieces;
    _cellMask = other._cellMask;
    _seals = other._seals;
    _blocks = other._blocks;
    _state = other._state;
    _score = other._score;
    _moves = other._moves;
    _kindCount = other._kindCount;
    _staffType = other._staffType;
    _staffParams = other._staffParams;
    _lastFallTime = other._lastFallTime;
    _dragCell = other._dragCell;
    _selectedCell = other._selectedCell;
    _dragFollowing = other._dragFollowing;
    _dragSwapped = other._dragSwapped;
}

// ---------------------------------------------------------------- set-up

bool PuzzleBoard::initWithStage(int stageNumber, const StageTable& table, const Staff& staff)
{
    StageData stage;
    if (!table.getStage(stageNumber, stage)) {
        engine::log("PuzzleBoard: stage %d cannot be played", stageNumber);
        return false;
    }
    return initWithStageData(stageNumber, stage, staff);
}

bool PuzzleBoard::initWithStageData(int stageNumber, const StageData& stage, const Staff& staff)
{
    const int kinds = stage.kinds - staff.params[Staff::fewerKinds];
    const std::string kindsFault = StageRules::kindsFault(kinds, 1, pieceFrames);
    if (!kindsFault.empty()) {
        engine::log("PuzzleBoard: stage %d with the staff: %s", stageNumber, kindsFault.c_str());
        return false;
    }
    // A board laid out again starts over, as a new one would.
    _state = settingUp;
    _score = 0;
    _lastFallTime = 0;
    _moves = stage.moves + staff.params[Staff::extraMoves];
    _kindCount = kinds;
    _staffType = staff.type;
    _staffParams = staff.params;
    for (int index = 0; index < cellCount; ++index) {
        const int code = stage.codes[index];
        setCellExists(index, code != StageRules::noCell);
        Piece& cellPiece = _pieces[index];
        cellPiece = Piece();
        cellPiece.kind = drawInt(0, _kindCount - 1);
        cellPiece.state = idle;
        cellPiece.timeStamp = _view.now();
        cellPiece.enabled = false;
        if (code == StageRules::noCell || code == StageRules::iceCell) {
            cellPiece.kind = noKind;
            cellPiece.state = empty;
        }
        _view.showPiece(index, cellPiece.kind);
        setSealLevel(index, code == StageRules::sealCell ? 2 : 0);
        setBlockKind(index, code == StageRules::iceCell ? ice : code == StageRules::netCell ? net : noBlock);
    }
    placeStartingSpecials(staff.params[Staff::startingSpecials]);
    return true;
}

template <typename Qualifies>
int PuzzleBoard::drawCell(Qualifies qualifies)
{
    // Drawing stops when no piece is left to draw, instead of looping for ever.
    if (std::none_of(_pieces.begin(), _pieces.end(), qualifies))
        return -1;
    int index = 0;
    do {
        const int i = drawInt(0, boardSize - 1);
        index = indexOf(i, drawInt(0, boardSize - 1));
    } while (!qualifies(_pieces[index]));
    return index;
}

void PuzzleBoard::placeStartingSpecials(int count)
{
    const int special = PuzzleSpecials::kindFor(4, _staffType);
    const auto qualifies = [](const Piece& p) { return p.kind != noKind && !PuzzleSpecials::isSpecial(p.kind); };
    for (int placed = 0; placed < count; ++placed) {
        const int index = drawCell(qualifies);
        if (index < 0)
            return;
        setPieceKind(index, special);
    }
}

void PuzzleBoard::beginPlay()
{
    _state = playing;
    for (Piece& p : _pieces)
        p.enabled = true;
}

// ---------------------------------------------------------------- states

void PuzzleBoard::update()
{
    switch (_state) {
    case settingUp:
        _view.movesChanged(_moves);
        settleFrame(false);
        break;
    case playing: playFrame(); break;
    case cleared: bonusPass(); break;
    case finished:
        // The last cascades run out and still score.
        checkMatches(true, -1, -1);
        dropAndRefill();
        break;
    default: break;
    }
}

void PuzzleBoard::settleFrame(bool showHint)
{
    checkMatches(true, -1, -1);
    dropAndRefill();
    // With no move left to play a shuffle has nothing to offer, and its wave
    // would keep the board from the rest that the loss waits for.
    if (!findPossibleMove(showHint) && _moves > 0)
        shuffle();
}

void PuzzleBoard::playFrame()
{
    _view.movesChanged(_moves);
    settleFrame(_view.now() > _lastFallTime + hintDelay);
    if (!hasSeals()) {
        _state = cleared;
        return;
    }
    // The loss waits for the board to come to rest: the lines of the swap
    // that spent the last move may still take the last seal.
    if (_moves <= 0 && isSettled())
        endStage(false);
}

void PuzzleBoard::endStage(bool cleared)
{
    // The state goes first, so that nothing the report starts sees a board
    // still in play.
    _state = finished;
    _view.gameEnded(cleared);
}

bool PuzzleBoard::hasSeals() const
{
    return std::any_of(_seals.begin(), _seals.end(), [](int level) { return level != 0; });
}

bool PuzzleBoard::anyPieceBusy() const
{
    return std::any_of(_pieces.begin(), _pieces.end(), [](const Piece& p) {
        return p.state == vanishing || p.state == marked || p.state == moving;
    });
}

bool PuzzleBoard::isSettled() const
{
    return !anyPieceBusy() && std::none_of(_blocks.begin(), _blocks.end(), [](int kind) { return kind == breaking; });
}

// ---------------------------------------------------------------- bonus pass

void PuzzleBoard::bonusPass()
{
    checkMatches(true, -1, -1);
    dropAndRefill();
    if (anyPieceBusy())
        return;
    // Specials left on the board fire first, one with its neighbours a frame.
    for (int index = 0; index < cellCount; ++index)
        if (PuzzleSpecials::isSpecial(_pieces[index].kind)) {
            activateSpecialsAround(index / boardSize, index % boardSize);
            return;
        }
    if (_moves <= 0) {
        endStage(true);
        return;
    }
    const int conversions = std::min(_moves, conversionsPerPass);
    for (int converted = 0; converted < conversions; ++converted) {
        const int index = drawCell([](const Piece& p) { return p.state == idle && p.kind != noKind; });
        if (index < 0) {
            // A board with no piece left to convert would wait for ever.
            if (converted == 0)
                endStage(true);
            return;
        }
        convertToBonus(index);
    }
}

void PuzzleBoard::convertToBonus(int index)
{
    _view.playSe("se_magic0.dat");
    _view.bonusPiece(index, _view.piecePosition(index));
    vanish(index, removalDuration, conversionDelay, 0);
    _view.runBonusRemovalReport(index, conversionDelay);
    --_moves;
    _view.movesChanged(_moves);
}

void PuzzleBoard::reportBonusRemoval(int index)
{
    _view.pieceRemoved(index, _view.piecePosition(index));
}

// ---------------------------------------------------------------- swaps

bool PuzzleBoard::trySwap(int a, int b)
{
    if (_blocks[a] != noBlock || _blocks[b] != noBlock)
        return false;
    std::swap(_pieces[a].kind, _pieces[b].kind);
    const bool makesLine = checkMatches(false, a, b);
    std::swap(_pieces[a].kind, _pieces[b].kind);
    if (makesLine) {
        // Only a swap that really happens costs a move: a busy pair, or the
        // same drag trying again while the pair still moves, is free.
        if (!swapWith(a, b))
            return false;
        --_moves;
        return true;
    }
    if (_pieces[a].state == idle && _pieces[b].state == idle)
        playMissVoice();
    bounceWith(a, b);
    return false;
}

bool PuzzleBoard::swapWith(int a, int b)
{
    if (_pieces[a].state != idle || _pieces[b].state != idle)
        return false;
    std::swap(_pieces[a].kind, _pieces[b].kind);
    _view.showPiece(a, _pieces[a].kind);
    _view.showPiece(b, _pieces[b].kind);
    moveFrom(b, basePosition(a));
    moveFrom(a, basePosition(b));
    resetPiece(b);
    resetPiece(a);
    return true;
}

void PuzzleBoard::bounceWith(int a, int b)
{
    if (_pieces[a].state != idle || _pieces[b].state != idle)
        return;
    _view.showPiece(a, _pieces[a].kind);
    _view.showPiece(b, _pieces[b].kind);
    bounceVia(b, basePosition(a));
    bounceVia(a, basePosition(b));
}

// ---------------------------------------------------------------- touches

bool PuzzleBoard::touchBegan(int cell)
{
    if (_state != playing)
        return false;
    _dragCell = -1;
    _dragFollowing = false;
    _dragSwapped = false;
    if (cell < 0 || cell >= cellCount || _blocks[cell] != noBlock)
        return false;
    _dragCell = cell;
    return true;
}

void PuzzleBoard::touchMoved(const engine::Point& fingerOffset)
{
    if (_dragCell < 0)
        return;
    // Only whole design points of the finger's way count.
    const int dx = static_cast<int>(fingerOffset.x);
    const int dy = static_cast<int>(fingerOffset.y);
    if (std::abs(dx) + std::abs(dy) <= dragThreshold) {
        _view.dragPiece(_dragCell, fingerOffset);
        _dragFollowing = true;
        return;
    }
    int ti = _dragCell / boardSize;
    int tj = _dragCell % boardSize;
    if (std::abs(dx) > std::abs(dy))
        ti += dx < 0 ? -1 : 1;
    else
        tj += dy < 0 ? -1 : 1;
    if (ti < 0 || ti >= boardSize || tj < 0 || tj >= boardSize)
        return;
    _dragFollowing = false;
    _dragSwapped = true;
    swapByTouch(_dragCell, indexOf(ti, tj));
}

bool PuzzleBoard::swapByTouch(int a, int b)
{
    // A failed swap only bounces: nothing may stay grown or selected from before.
    resetAllPieces();
    const bool swapped = trySwap(a, b);
    _selectedCell = -1;
    return swapped;
}

void PuzzleBoard::touchEnded(bool onDragPiece)
{
    if (_dragCell < 0)
        return;
    putBackDraggedPiece();
    // A touch whose drag already tried a swap is no tap as well.
    if (!onDragPiece || _dragSwapped)
        return;
    const int si = _selectedCell / boardSize;
    const int sj = _selectedCell % boardSize;
    const int di = _dragCell / boardSize;
    const int dj = _dragCell % boardSize;
    const bool besideSelection = _selectedCell >= 0 && std::abs(si - di) + std::abs(sj - dj) == 1;
    if (besideSelection) {
        swapByTouch(_dragCell, _selectedCell);
        return;
    }
    resetAllPieces();
    if (_blocks[_dragCell] == noBlock)
        selectCell(_dragCell);
}

void PuzzleBoard::putBackDraggedPiece()
{
    // A drag too short to swap leaves no piece off its cell.
    if (_dragFollowing && _pieces[_dragCell].state == idle)
        _view.restPiece(_dragCell);
    _dragFollowing = false;
}

void PuzzleBoard::selectCell(int cell)
{
    _selectedCell = cell;
    Piece& p = _pieces[cell];
    _view.setPieceScale(cell, selectedScale);
    p.selected = true;
    // The latest stamp makes the selected piece the special of a group it joins.
    p.timeStamp = _view.now();
}

void PuzzleBoard::resetPiece(int index)
{
    Piece& p = _pieces[index];
    if (p.state == idle) {
        _view.stopPiece(index);
        _view.showPiece(index, p.kind);
    }
    _view.setPieceScale(index, 1.0f);
    p.selected = false;
    p.wobbling = false;
}

void PuzzleBoard::resetAllPieces()
{
    for (int index = 0; index < cellCount; ++index)
        resetPiece(index);
}

// ---------------------------------------------------------------- quarter turns

bool PuzzleBoard::rotateLeft()
{
    return rotate(0);
}

bool PuzzleBoard::rotateRight()
{
    return rotate(1);
}

bool PuzzleBoard::rotate(int direction)
{
    // A turn stops every piece at its end, so one that started while pieces
    // were busy would leave them busy for ever.
    if (_state != playing || !isSettled())
        return false;
    _state = rotating;
    _view.runTurn(direction);
    --_moves;
    return true;
}

void PuzzleBoard::relayoutAfterRotation(int direction)
{
    for (int index = 0; index < cellCount; ++index) {
        _view.stopPiece(index);
        _pieces[index].wobbling = false;
    }
    const std::array<Piece, cellCount> pieces = _pieces;
    const std::array<bool, cellCount> cells = _cellMask;
    const std::array<int, cellCount> seals = _seals;
    const std::array<int, cellCount> blocks = _blocks;
    for (int a = 0; a < boardSize; ++a)
        for (int b = 0; b < boardSize; ++b) {
            const int to = indexOf(a, b);
            const int from = direction == 0 ? indexOf(b, boardSize - 1 - a) : indexOf(boardSize - 1 - b, a);
            _pieces[to].kind = pieces[from].kind;
            _pieces[to].state = pieces[from].state;
            _view.showPiece(to, _pieces[to].kind);
            setSealLevel(to, seals[from]);
            setBlockKind(to, blocks[from]);
            setCellExists(to, cells[from]);
        }
    _state = playing;
}

// ---------------------------------------------------------------- lines and groups

int PuzzleBoard::linesCentredAt(int i, int j, Line lines[2])
{
    int count = 0;
    if (i >= 1 && i <= boardSize - 2)
        lines[count++] = Line{indexOf(i, j), indexOf(i - 1, j), indexOf(i + 1, j), true, i, j};
    if (j >= 1 && j <= boardSize - 2)
        lines[count++] = Line{indexOf(i, j), indexOf(i, j - 1), indexOf(i, j + 1), false, i, j};
    return count;
}

bool PuzzleBoard::isEmpty(int index) const
{
    return _pieces[index].state == empty || _pieces[index].kind == noKind;
}

bool PuzzleBoard::isLine(const Line& line) const
{
    if (isEmpty(line.centre) || isEmpty(line.previous) || isEmpty(line.next))
        return false;
    const int kind = _pieces[line.centre].kind;
    return _pieces[line.previous].kind == kind && _pieces[line.next].kind == kind;
}

bool PuzzleBoard::touchesPair(const Line& line, int a, int b) const
{
    const int members[] = {line.centre, line.previous, line.next};
    bool touches = false;
    bool anyIdle = false;
    for (int member : members) {
        touches = touches || member == a || member == b;
        anyIdle = anyIdle || _pieces[member].state == idle;
    }
    return touches && anyIdle;
}

void PuzzleBoard::groupLine(const Line& line, int& groups)
{
    // Lines that share a member join the group it already has; groups are not
    // merged further, so the scan order decides which group a piece ends in.
    int group = 0;
    for (int member : {line.centre, line.previous, line.next})
        if (_pieces[member].group != 0)
            group = _pieces[member].group;
    if (group == 0)
        group = ++groups;
    for (int member : {line.centre, line.previous, line.next})
        _pieces[member].group = group;
}

bool PuzzleBoard::checkMatches(bool resolve, int a, int b)
{
    for (Piece& p : _pieces)
        p.group = 0;
    bool found = false;
    int groups = 0;
    for (int i = 0; i < boardSize; ++i)
        for (int j = 0; j < boardSize; ++j) {
            Line lines[2];
            const int count = linesCentredAt(i, j, lines);
            for (int k = 0; k < count; ++k) {
                if ((!resolve && !touchesPair(lines[k], a, b)) || !isLine(lines[k]))
                    continue;
                found = true;
                if (resolve)
                    groupLine(lines[k], groups);
            }
        }
    for (int group = 1; resolve && group <= groups; ++group)
        resolveGroup(group);
    removeMarked();
    return found;
}

void PuzzleBoard::resolveGroup(int group)
{
    int count = 0;
    int survivor = -1;
    for (int index = 0; index < cellCount; ++index) {
        const Piece& p = _pieces[index];
        if (p.group != group)
            continue;
        ++count;
        // A group waits for members that still fall, move or vanish.
        if (p.state != idle)
            return;
        if (survivor < 0 || p.timeStamp > _pieces[survivor].timeStamp)
            survivor = index;
    }
    if (count == 0)
        return;
    const int si = survivor / boardSize;
    const int sj = survivor % boardSize;
    if (count >= 4) {
        _pieces[survivor].group = -1;
        activateSpecialsAround(si, sj);
    }
    removeGroup(group, count, _view.piecePosition(survivor));
    if (_state != settingUp && count >= 4) {
        setPieceKind(survivor, PuzzleSpecials::kindFor(count, _staffType));
        damageAt(si, sj);
    }
}

void PuzzleBoard::removeMarked()
{
    const int count = static_cast<int>(
        std::count_if(_pieces.begin(), _pieces.end(), [](const Piece& p) { return p.state == marked; }));
    if (count > 0)
        removeGroup(-1, count, engine::Point::ZERO);
}

// ---------------------------------------------------------------- removal and score

void PuzzleBoard::removeGroup(int group, int count, const engine::Point& specialPosition)
{
    if (_state == settingUp) {
        for (int index = 0; index < cellCount; ++index)
            if (group >= 0 && _pieces[index].group == group)
                vanish(index, removalDuration, 0, 0);
        return;
    }
    int removed = 0;
    for (int index = 0; index < cellCount; ++index) {
        const int i = index / boardSize;
        const int j = index % boardSize;
        if (group >= 0 && _pieces[index].group == group) {
            removePiece(index);
            if (count > 3)
                _view.specialMerged(_view.piecePosition(index), specialPosition);
            damageAt(i, j);
            activateSpecialsAround(i, j);
            ++removed;
        } else if (group == -1 && _pieces[index].state == marked) {
            removePiece(index);
            damageAt(i, j);
            ++removed;
        }
    }
    if (removed == 0)
        return;
    addScore(count);
    _view.scoreChanged(_score);
    playAttackVoice();
}

void PuzzleBoard::removePiece(int index)
{
    vanish(index, removalDuration, 0, 0);
    _view.pieceRemoved(index, _view.piecePosition(index));
}

void PuzzleBoard::addScore(int count)
{
    // The steps keep their precisions: the base in single precision, the
    // square in double, the product and the sum in single again.
    const float base = static_cast<float>(count) / 3.0f + 1.0f;
    const float square = static_cast<float>(std::pow(static_cast<double>(base), 2.0));
    const float bonus = static_cast<float>(_staffParams[Staff::scoreBonus]) + 10.0f;
    const float total = square * bonus + static_cast<float>(_score);
    // A score beyond the int range stays at its largest value instead of wrapping.
    _score = total >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(total);
}

// ---------------------------------------------------------------- damage and specials

template <typename Visit>
void PuzzleBoard::forEachNeighbour(int i, int j, Visit visit) const
{
    if (i > 0)
        visit(i - 1, j);
    if (i < boardSize - 1)
        visit(i + 1, j);
    if (j > 0)
        visit(i, j - 1);
    if (j < boardSize - 1)
        visit(i, j + 1);
}

void PuzzleBoard::damageAt(int i, int j)
{
    if (_state == settingUp)
        return;
    const int index = indexOf(i, j);
    if (_blocks[index] == noBlock)
        damageSeal(index);
    else
        breakBlock(index, noBlock, removalDuration);
    forEachNeighbour(i, j, [this](int ni, int nj) { breakIce(ni, nj); });
}

void PuzzleBoard::breakIce(int i, int j)
{
    if (_blocks[indexOf(i, j)] == ice)
        breakBlock(indexOf(i, j), noBlock, removalDuration);
}

void PuzzleBoard::activateSpecialsAround(int i, int j)
{
    if (_state == settingUp)
        return;
    activateSpecial(indexOf(i, j));
    forEachNeighbour(i, j, [this](int ni, int nj) { activateSpecial(indexOf(ni, nj)); });
}

void PuzzleBoard::activateSpecial(int index)
{
    const Piece& special = _pieces[index];
    if (special.state == empty || special.state == vanishing || !PuzzleSpecials::isSpecial(special.kind))
        return;
    const int kind = special.kind;
    _view.playSe(PuzzleSpecials::soundOf(kind));
    _view.playVoice(PuzzleSpecials::voiceOf(kind));
    for (int cell : PuzzleSpecials::areaOf(kind, index / boardSize, index % boardSize)) {
        if (_cellMask[cell])
            _view.specialCell(kind, basePosition(cell));
        if (!isEmpty(cell))
            markForRemoval(cell);
    }
}

void PuzzleBoard::markForRemoval(int index)
{
    Piece& p = _pieces[index];
    if (isEmpty(index) || p.state == vanishing || p.state == marked)
        return;
    p.state = marked;
}

// ---------------------------------------------------------------- gravity and refill

void PuzzleBoard::dropAndRefill()
{
    for (int i = 0; i < boardSize; ++i)
        for (int j = 0; j < boardSize; ++j) {
            const int source = fallSource(i, j);
            if (source == refillFromTop)
                refill(i, j);
            else if (source >= 0)
                giveKind(source, indexOf(i, j));
        }
}

int PuzzleBoard::fallSource(int i, int j) const
{
    const int index = indexOf(i, j);
    const bool waits = _pieces[index].kind == noKind && _blocks[index] != ice && _blocks[index] != breaking
        && _cellMask[index];
    if (!waits)
        return nothingToFill;
    for (int k = j; k < boardSize; ++k) {
        const int above = indexOf(i, k);
        // In play, ice and vanishing pieces hold up what lies above them until
        // they are gone; before play the board settles through them.
        if (_state != settingUp && (_blocks[above] == ice || _pieces[above].state == vanishing))
            return heldUp;
        if (_pieces[above].kind != noKind)
            return above;
    }
    return refillFromTop;
}

void PuzzleBoard::giveKind(int from, int to)
{
    const engine::Point start = _view.piecePosition(from);
    Piece& giver = _pieces[from];
    _pieces[to].kind = giver.kind;
    // The giver's own fall or move would otherwise land it as an idle piece
    // without a kind, which a later search could not pass.
    _view.stopPiece(from);
    // Hidden where its fall stopped, it would lift the column's next refill.
    _view.restPiece(from);
    giver.kind = noKind;
    giver.state = empty;
    giver.wobbling = false;
    _view.showPiece(from, noKind);
    fallFrom(to, start);
    _lastFallTime = _view.now();
}

void PuzzleBoard::refill(int i, int j)
{
    const int index = indexOf(i, j);
    _pieces[index].state = idle;
    setPieceKind(index, drawInt(0, _kindCount - 1));
    // New pieces stack above the highest piece of the column, refills of
    // this pass included, so they never overlap on the way down.
    int highest = 0;
    for (int k = 0; k < boardSize; ++k) {
        const float y = _view.piecePosition(indexOf(i, k)).y;
        if (y > static_cast<float>(highest))
            highest = static_cast<int>(y);
    }
    const engine::Point start(_view.piecePosition(indexOf(i, 0)).x, 32.0f + static_cast<float>(highest));
    fallFrom(index, start);
    _lastFallTime = _view.now();
}

// ---------------------------------------------------------------- move search and shuffle

bool PuzzleBoard::findPossibleMove(bool showHint)
{
    if (anyPieceBusy())
        return true;
    bool found = false;
    for (int i = 0; i < boardSize; ++i)
        for (int j = 0; j < boardSize; ++j) {
            // A hole that ice holds up is no reason to wait: it fills only once the ice breaks.
            const int source = fallSource(i, j);
            if (source >= 0 || source == refillFromTop)
                return true;
            Line lines[2];
            const int count = linesCentredAt(i, j, lines);
            for (int k = 0; k < count; ++k)
                if (findMovesOnLine(lines[k], showHint)) {
                    if (!showHint)
                        return true;
                    found = true;
                }
        }
    return found;
}

bool PuzzleBoard::findMovesOnLine(const Line& line, bool showHint)
{
    const Piece& p = _pieces[line.previous];
    const Piece& c = _pieces[line.centre];
    const Piece& n = _pieces[line.next];
    for (const Piece* member : {&p, &c, &n})
        if (member->kind == noKind || member->state != idle)
            return false;
    int odd = -1;
    int kind = c.kind;
    if (p.kind == c.kind && n.kind != c.kind)
        odd = line.next;
    else if (c.kind == n.kind && p.kind != c.kind)
        odd = line.previous;
    else if (p.kind == n.kind && c.kind != p.kind) {
        odd = line.centre;
        kind = p.kind;
    }
    if (odd < 0)
        return false;
    // The pieces beside the odd member, across the line, and the one beyond
    // it along the line, could be swapped into its place.
    const int oi = odd / boardSize;
    const int oj = odd % boardSize;
    int candidates[3];
    int count = 0;
    const int step = odd == line.previous ? -1 : odd == line.next ? 1 : 0;
    if (line.horizontal) {
        if (line.j > 0)
            candidates[count++] = indexOf(oi, line.j - 1);
        if (line.j < boardSize - 1)
            candidates[count++] = indexOf(oi, line.j + 1);
        if ((step < 0 && line.i > 1) || (step > 0 && line.i < boardSize - 2))
            candidates[count++] = indexOf(line.i + 2 * step, line.j);
    } else {
        if (line.i > 0)
            candidates[count++] = indexOf(line.i - 1, oj);
        if (line.i < boardSize - 1)
            candidates[count++] = indexOf(line.i + 1, oj);
        if ((step < 0 && line.j > 1) || (step > 0 && line.j < boardSize - 2))
            candidates[count++] = indexOf(line.i, line.j + 2 * step);
    }
    bool found = false;
    for (int k = 0; k < count; ++k) {
        const int partner = candidates[k];
        if (_pieces[partner].kind != kind || isEmpty(partner) || _blocks[partner] != noBlock
            || _blocks[odd] != noBlock)
            continue;
        if (!showHint)
            return true;
        wobbleMove(line, odd, partner);
        found = true;
    }
    return found;
}

void PuzzleBoard::wobbleMove(const Line& line, int odd, int partner)
{
    startWobble(partner);
    for (int member : {line.centre, line.previous, line.next})
        if (member != odd)
            startWobble(member);
}

void PuzzleBoard::shuffle()
{
    if (_state == playing)
        _view.shuffleStarted();
    for (int attempt = 0; attempt < shuffleTries; ++attempt) {
        redrawPlainKinds();
        if (findPossibleMove(false))
            break;
    }
    if (_state == settingUp) {
        for (int index = 0; index < cellCount; ++index)
            _view.showPiece(index, _pieces[index].kind);
        return;
    }
    startShuffleWave();
}

void PuzzleBoard::redrawPlainKinds()
{
    for (int index = 0; index < cellCount; ++index)
        if (!isEmpty(index) && !PuzzleSpecials::isSpecial(_pieces[index].kind))
            _pieces[index].kind = drawInt(0, _kindCount - 1);
}

void PuzzleBoard::startShuffleWave()
{
    // The new kinds show as a wave from the bottom-left corner; both halves
    // take 1.1 s for every piece.
    for (int index = 0; index < cellCount; ++index) {
        if (isEmpty(index) || _pieces[index].state == vanishing)
            continue;
        const int diagonal = index / boardSize + index % boardSize;
        _pieces[index].state = vanishing;
        _view.stopPiece(index);
        _view.runShuffleWave(index, static_cast<float>(diagonal) * shuffleStep,
                             static_cast<float>(16 - diagonal) * shuffleStep);
    }
}

// ---------------------------------------------------------------- voices

int PuzzleBoard::drawUnlike(int& previous, int highest)
{
    int number = drawInt(0, highest);
    if (number == previous)
        number = number == highest ? 0 : number + 1;
    previous = number;
    return number;
}

void PuzzleBoard::playAttackVoice()
{
    _view.playSe("se_magic5.dat");
    _view.playVoice("vo_attack" + std::to_string(drawUnlike(previousAttackVoice, 8)) + ".dat");
}

void PuzzleBoard::playMissVoice()
{
    _view.playVoice("vo_miss" + std::to_string(drawUnlike(previousMissVoice, 3)) + ".dat");
}

// ---------------------------------------------------------------- piece operations

void PuzzleBoard::vanish(int index, float duration, float before, float after)
{
    _view.stopPiece(index);
    if (!_pieces[index].enabled) {
        finishVanish(index);
        return;
    }
    _view.runVanish(index, duration, before, after);
    _pieces[index].state = vanishing;
}

void PuzzleBoard::fallFrom(int index, const engine::Point& start)
{
    Piece& p = _pieces[index];
    _view.stopPiece(index);
    _view.showPiece(index, p.kind);
    p.timeStamp = _view.now();
    if (!p.enabled) {
        p.state = idle;
        p.wobbling = false;
        return;
    }
    const float distance = start.y - basePosition(index).y;
    _view.runFall(index, start, std::max(0.0f, distance * fallSecondsPerPixel));
    p.state = moving;
}

void PuzzleBoard::moveFrom(int index, const engine::Point& start)
{
    _view.stopPiece(index);
    _view.runMove(index, start);
    _pieces[index].state = moving;
    _pieces[index].timeStamp = _view.now();
}

void PuzzleBoard::bounceVia(int index, const engine::Point& via)
{
    if (_pieces[index].state == moving)
        return;
    _view.stopPiece(index);
    _view.runBounce(index, via);
    _pieces[index].state = moving;
}

void PuzzleBoard::startWobble(int index)
{
    Piece& p = _pieces[index];
    if (p.state != idle || p.wobbling)
        return;
    const engine::Point base = basePosition(index);
    std::array<engine::Point, 4> points;
    for (engine::Point& point : points) {
        // Each point takes y from the first draw of its pair and x from the second.
        const float dy = drawReal(-2.0f, 2.0f);
        const float dx = drawReal(-2.0f, 2.0f);
        point = base + engine::Point(dx, dy);
    }
    _view.runWobble(index, points);
    p.wobbling = true;
}

int PuzzleBoard::breakBlock(int index, int filter, float duration)
{
    if (_blocks[index] != breaking && (filter == noBlock || filter == _blocks[index])) {
        _blocks[index] = breaking;
        _view.runBlockBreak(index, duration);
    }
    return _blocks[index];
}

int PuzzleBoard::damageSeal(int index)
{
    setSealLevel(index, std::max(0, _seals[index] - 1));
    return _seals[index];
}

// ---------------------------------------------------------------- completions

void PuzzleBoard::finishVanish(int index)
{
    Piece& p = _pieces[index];
    _view.stopPiece(index);
    _view.setPieceOpacity(index, 255);
    // The vanish grew the piece; the kind refilled here later shows at its own size.
    _view.setPieceScale(index, 1.0f);
    p.kind = noKind;
    p.state = empty;
    p.wobbling = false;
    _view.showPiece(index, noKind);
}

void PuzzleBoard::onLanded(int index)
{
    Piece& p = _pieces[index];
    _view.stopPiece(index);
    p.state = idle;
    p.wobbling = false;
    p.timeStamp = _view.now();
    _view.showPiece(index, p.kind);
}

void PuzzleBoard::onBounced(int index)
{
    Piece& p = _pieces[index];
    _view.stopPiece(index);
    p.state = idle;
    p.wobbling = false;
    _view.showPiece(index, p.kind);
}

void PuzzleBoard::finishBreak(int index)
{
    setBlockKind(index, noBlock);
}

void PuzzleBoard::shuffleTurned(int index)
{
    _view.showPiece(index, _pieces[index].kind);
    _view.setPieceOpacity(index, 0);
    // The new kind fades in at its own size, not the fade-out's growth.
    _view.setPieceScale(index, 1.0f);
    _pieces[index].wobbling = false;
}

void PuzzleBoard::shuffleShown(int index)
{
    _pieces[index].state = idle;
}

// ---------------------------------------------------------------- cells

engine::Point PuzzleBoard::cellPosition(int i, int j)
{
    return engine::Point(-128.0f + 32.0f * static_cast<float>(i), -128.0f + 32.0f * static_cast<float>(j));
}

engine::Point PuzzleBoard::basePosition(int index)
{
    return cellPosition(index / boardSize, index % boardSize);
}

void PuzzleBoard::setPieceKind(int index, int kind)
{
    _pieces[index].kind = kind;
    _view.showPiece(index, kind);
}

void PuzzleBoard::setCellExists(int index, bool exists)
{
    _cellMask[index] = exists;
    _view.showCell(index, exists);
}

void PuzzleBoard::setSealLevel(int index, int level)
{
    _seals[index] = level;
    _view.showSeal(index, level);
}

void PuzzleBoard::setBlockKind(int index, int kind)
{
    _blocks[index] = kind;
    _view.showBlock(index, kind);
}

// ---------------------------------------------------------------- draws

int PuzzleBoard::drawInt(int lowest, int highest)
{
    return randomInt(_random, lowest, highest);
}

float PuzzleBoard::drawReal(float lowest, float highest)
{
    return randomReal(_random, lowest, highest);
}
