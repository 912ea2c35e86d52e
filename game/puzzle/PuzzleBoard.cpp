#include "game/puzzle/PuzzleBoard.h"

#include "engine/base/Fail.h"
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

using BoardState = PuzzleBoard::BoardState;
using PieceState = PuzzleBoard::PieceState;
using BlockKind = PuzzleBoard::BlockKind;

// Removals by lines and specials fade over this long, as do breaking blocks.
constexpr float removalDuration = 0.5f;
// A fall takes 0.1 s per 32-pixel cell.
constexpr float fallSecondsPerPixel = 0.0625f * 0.05f;
constexpr int shuffleTries = 10;
constexpr float shuffleStep = 0.05f;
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

bool PuzzleBoard::Piece::operator==(const Piece& other) const
{
    return kind == other.kind && state == other.state && group == other.group && timeStamp == other.timeStamp
        && enabled == other.enabled && selected == other.selected && wobbling == other.wobbling;
}

bool PuzzleBoard::Fields::operator==(const Fields& other) const
{
    return pieces == other.pieces && cellMask == other.cellMask && seals == other.seals && blocks == other.blocks
        && state == other.state && score == other.score && moves == other.moves && kindCount == other.kindCount
        && staffType == other.staffType && staffParams == other.staffParams && lastFallTime == other.lastFallTime
        && dragCell == other.dragCell && selectedCell == other.selectedCell
        && dragFollowing == other.dragFollowing && dragSwapped == other.dragSwapped
        && dragSwapDone == other.dragSwapDone;
}

// ---------------------------------------------------------------- set-up

bool PuzzleBoard::initWithStage(int stageNumber, const StageTable& table, const Staff& staff)
{
    StageData stage;
    if (!table.getStage(stageNumber, stage))
        ENGINE_FAIL(false, "stage %d cannot be played", stageNumber);
    return initWithStageData(stageNumber, stage, staff);
}

bool PuzzleBoard::initWithStageData(int stageNumber, const StageData& stage, const Staff& staff)
{
    const int kinds = stage.kinds - staff.params[Staff::fewerKinds];
    const std::string kindsFault = StageRules::kindsFault(kinds, 1, pieceFrames);
    if (!kindsFault.empty())
        ENGINE_FAIL(false, "stage %d with the staff: %s", stageNumber, kindsFault.c_str());
    // A board laid out again starts over, as a new one would.
    _fields.state = BoardState::settingUp;
    _fields.score = 0;
    _fields.lastFallTime = 0;
    _fields.moves = stage.moves + staff.params[Staff::extraMoves];
    _fields.kindCount = kinds;
    _fields.staffType = staff.type;
    _fields.staffParams = staff.params;
    for (int index = 0; index < cellCount; ++index) {
        const int code = stage.codes[index];
        setCellExists(index, code != StageRules::noCell);
        Piece& cellPiece = _fields.pieces[index];
        cellPiece = Piece();
        cellPiece.kind = drawInt(0, _fields.kindCount - 1);
        cellPiece.state = PieceState::idle;
        cellPiece.timeStamp = _view.now();
        cellPiece.enabled = false;
        if (code == StageRules::noCell || code == StageRules::iceCell) {
            cellPiece.kind = noKind;
            cellPiece.state = PieceState::empty;
        }
        _view.showPiece(index, cellPiece.kind);
        setSealLevel(index, code == StageRules::sealCell ? 2 : 0);
        setBlockKind(index, code == StageRules::iceCell ? BlockKind::ice
                            : code == StageRules::netCell ? BlockKind::net
                                                          : BlockKind::none);
    }
    placeStartingSpecials(staff.params[Staff::startingSpecials]);
    return true;
}

template <typename Qualifies>
int PuzzleBoard::drawCell(Qualifies qualifies)
{
    // Drawing stops when no piece is left to draw, instead of looping for ever.
    if (std::none_of(_fields.pieces.begin(), _fields.pieces.end(), qualifies))
        return -1;
    int index = 0;
    do {
        const int i = drawInt(0, boardSize - 1);
        index = indexOf(i, drawInt(0, boardSize - 1));
    } while (!qualifies(_fields.pieces[index]));
    return index;
}

void PuzzleBoard::placeStartingSpecials(int count)
{
    const int special = PuzzleSpecials::kindFor(4, _fields.staffType);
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
    _fields.state = BoardState::playing;
    for (Piece& p : _fields.pieces)
        p.enabled = true;
}

// ---------------------------------------------------------------- states

void PuzzleBoard::update()
{
    switch (_fields.state) {
    case BoardState::settingUp:
        _view.movesChanged(_fields.moves);
        settleFrame(false);
        break;
    case BoardState::playing: playFrame(); break;
    case BoardState::cleared: bonusPass(); break;
    case BoardState::finished:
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
    // A board whose shape no kinds can give a move is not shuffled: its wave
    // would go on for ever and keep the board from the rest that a turn and
    // the loss wait for. Any other board shuffles again each frame until a
    // move comes. Without a move left to play there is nothing to shuffle for.
    if (!findPossibleMove(showHint) && _fields.moves > 0 && shuffleCanMakeMove())
        shuffle();
}

void PuzzleBoard::playFrame()
{
    _view.movesChanged(_fields.moves);
    settleFrame(isHintDue(_view.now()));
    if (!hasSeals()) {
        _fields.state = BoardState::cleared;
        return;
    }
    // The loss waits for the board to come to rest: the lines of the swap
    // that spent the last move may still take the last seal.
    if (_fields.moves <= 0 && isSettled())
        endStage(false);
}

void PuzzleBoard::endStage(bool cleared)
{
    // The state goes first, so that nothing the report starts sees a board
    // still in play.
    _fields.state = BoardState::finished;
    _view.gameEnded(cleared);
}

bool PuzzleBoard::hasSeals() const
{
    return std::any_of(_fields.seals.begin(), _fields.seals.end(), [](int level) { return level != 0; });
}

bool PuzzleBoard::anyPieceBusy() const
{
    return std::any_of(_fields.pieces.begin(), _fields.pieces.end(), [](const Piece& p) {
        return p.state == PieceState::vanishing || p.state == PieceState::marked || p.state == PieceState::moving;
    });
}

bool PuzzleBoard::isSettled() const
{
    return !anyPieceBusy() && std::none_of(_fields.blocks.begin(), _fields.blocks.end(),
                                           [](BlockKind kind) { return kind == BlockKind::breaking; });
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
        if (PuzzleSpecials::isSpecial(_fields.pieces[index].kind)) {
            activateSpecialsAround(index / boardSize, index % boardSize);
            return;
        }
    if (_fields.moves <= 0) {
        endStage(true);
        return;
    }
    const int conversions = std::min(_fields.moves, conversionsPerPass);
    for (int converted = 0; converted < conversions; ++converted) {
        const int index = drawCell([](const Piece& p) { return p.state == PieceState::idle && p.kind != noKind; });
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
    --_fields.moves;
    _view.movesChanged(_fields.moves);
}

void PuzzleBoard::reportBonusRemoval(int index)
{
    _view.pieceRemoved(index, _view.piecePosition(index));
}

// ---------------------------------------------------------------- swaps

bool PuzzleBoard::trySwap(int a, int b)
{
    // While the board settles after the last move, or runs its bonus pass, a
    // swap would spend a move the player does not have.
    if (!canSpendMove())
        return false;
    if (blockKind(a) != BlockKind::none || blockKind(b) != BlockKind::none)
        return false;
    if (swapMakesLine(a, b)) {
        // Only a swap that really happens costs a move: a busy pair, or the
        // same drag trying again while the pair still moves, is free.
        if (!swapWith(a, b))
            return false;
        --_fields.moves;
        return true;
    }
    if (_fields.pieces[a].state == PieceState::idle && _fields.pieces[b].state == PieceState::idle)
        playMissVoice();
    bounceWith(a, b);
    return false;
}

bool PuzzleBoard::swapMakesLine(int a, int b) const
{
    if (blockKind(a) != BlockKind::none || blockKind(b) != BlockKind::none || isEmpty(a) || isEmpty(b))
        return false;
    return lineThroughPair(a, b, true);
}

bool PuzzleBoard::swapWith(int a, int b)
{
    if (_fields.pieces[a].state != PieceState::idle || _fields.pieces[b].state != PieceState::idle)
        return false;
    std::swap(_fields.pieces[a].kind, _fields.pieces[b].kind);
    _view.showPiece(a, _fields.pieces[a].kind);
    _view.showPiece(b, _fields.pieces[b].kind);
    moveFrom(b, basePosition(a));
    moveFrom(a, basePosition(b));
    resetPiece(b);
    resetPiece(a);
    return true;
}

void PuzzleBoard::bounceWith(int a, int b)
{
    if (_fields.pieces[a].state != PieceState::idle || _fields.pieces[b].state != PieceState::idle)
        return;
    _view.showPiece(a, _fields.pieces[a].kind);
    _view.showPiece(b, _fields.pieces[b].kind);
    bounceVia(b, basePosition(a));
    bounceVia(a, basePosition(b));
}

// ---------------------------------------------------------------- touches

bool PuzzleBoard::touchBegan(int cell)
{
    if (_fields.state != BoardState::playing)
        return false;
    _fields.dragCell = -1;
    _fields.dragFollowing = false;
    _fields.dragSwapped = false;
    _fields.dragSwapDone = false;
    if (cell < 0 || cell >= cellCount || _fields.blocks[cell] != BlockKind::none)
        return false;
    _fields.dragCell = cell;
    return true;
}

void PuzzleBoard::touchMoved(const engine::Point& fingerOffset)
{
    if (_fields.dragCell < 0 || _fields.dragSwapDone)
        return;
    // Only whole design points of the finger's way count.
    const int dx = static_cast<int>(fingerOffset.x);
    const int dy = static_cast<int>(fingerOffset.y);
    if (std::abs(dx) + std::abs(dy) <= dragThreshold) {
        _view.dragPiece(_fields.dragCell, fingerOffset);
        _fields.dragFollowing = true;
        return;
    }
    int ti = _fields.dragCell / boardSize;
    int tj = _fields.dragCell % boardSize;
    if (std::abs(dx) > std::abs(dy))
        ti += dx < 0 ? -1 : 1;
    else
        tj += dy < 0 ? -1 : 1;
    if (ti < 0 || ti >= boardSize || tj < 0 || tj >= boardSize)
        return;
    _fields.dragFollowing = false;
    _fields.dragSwapped = true;
    // The pieces that a swap brought under the finger may line up again; a
    // slow drag would then make a second move.
    _fields.dragSwapDone = swapByTouch(_fields.dragCell, indexOf(ti, tj));
}

bool PuzzleBoard::swapByTouch(int a, int b)
{
    // Pieces that vanish or convert keep the size their animation gives them.
    if (!canSpendMove())
        return false;
    // A failed swap only bounces: nothing may stay grown or selected from before.
    resetAllPieces();
    const bool swapped = trySwap(a, b);
    _fields.selectedCell = -1;
    return swapped;
}

void PuzzleBoard::touchEnded(bool onDragPiece)
{
    if (_fields.dragCell < 0)
        return;
    putBackDraggedPiece();
    // A touch whose drag already tried a swap is no tap as well.
    if (!onDragPiece || _fields.dragSwapped)
        return;
    const int si = _fields.selectedCell / boardSize;
    const int sj = _fields.selectedCell % boardSize;
    const int di = _fields.dragCell / boardSize;
    const int dj = _fields.dragCell % boardSize;
    const bool besideSelection = _fields.selectedCell >= 0 && std::abs(si - di) + std::abs(sj - dj) == 1;
    if (besideSelection) {
        swapByTouch(_fields.dragCell, _fields.selectedCell);
        return;
    }
    resetAllPieces();
    if (_fields.blocks[_fields.dragCell] == BlockKind::none)
        selectCell(_fields.dragCell);
}

void PuzzleBoard::putBackDraggedPiece()
{
    // A drag too short to swap leaves no piece off its cell.
    if (_fields.dragFollowing && _fields.pieces[_fields.dragCell].state == PieceState::idle)
        _view.restPiece(_fields.dragCell);
    _fields.dragFollowing = false;
}

void PuzzleBoard::selectCell(int cell)
{
    _fields.selectedCell = cell;
    Piece& p = _fields.pieces[cell];
    _view.setPieceScale(cell, selectedScale);
    p.selected = true;
    // The latest stamp makes the selected piece the special of a group it joins.
    p.timeStamp = _view.now();
}

void PuzzleBoard::resetPiece(int index)
{
    Piece& p = _fields.pieces[index];
    if (p.state == PieceState::idle) {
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
    return rotate(Turn::left);
}

bool PuzzleBoard::rotateRight()
{
    return rotate(Turn::right);
}

bool PuzzleBoard::rotate(Turn direction)
{
    // A turn stops every piece at its end, so one that started while pieces
    // were busy would leave them busy for ever.
    if (!canSpendMove() || !isSettled())
        return false;
    _fields.state = BoardState::rotating;
    _view.runTurn(direction);
    --_fields.moves;
    return true;
}

void PuzzleBoard::relayoutAfterRotation(Turn direction)
{
    for (int index = 0; index < cellCount; ++index) {
        _view.stopPiece(index);
        _fields.pieces[index].wobbling = false;
    }
    const Fields before = _fields;
    for (int a = 0; a < boardSize; ++a)
        for (int b = 0; b < boardSize; ++b) {
            const int to = indexOf(a, b);
            const int from = direction == Turn::left ? indexOf(b, boardSize - 1 - a) : indexOf(boardSize - 1 - b, a);
            _fields.pieces[to].kind = before.pieces[from].kind;
            _fields.pieces[to].state = before.pieces[from].state;
            _view.showPiece(to, _fields.pieces[to].kind);
            setSealLevel(to, before.seals[from]);
            setBlockKind(to, before.blocks[from]);
            setCellExists(to, before.cellMask[from]);
        }
    _fields.state = BoardState::playing;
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
    return _fields.pieces[index].state == PieceState::empty || _fields.pieces[index].kind == noKind;
}

int PuzzleBoard::kindWith(int index, int a, int b) const
{
    const int from = index == a ? b : index == b ? a : index;
    return _fields.pieces[from].kind;
}

bool PuzzleBoard::isLine(const Line& line, int a, int b) const
{
    const int kind = kindWith(line.centre, a, b);
    for (int member : {line.centre, line.previous, line.next})
        if (_fields.pieces[member].state == PieceState::empty || kindWith(member, a, b) != kind)
            return false;
    return kind != noKind;
}

bool PuzzleBoard::lineThroughPair(int a, int b, bool exchanged) const
{
    for (int cell : {a, b}) {
        if (cell < 0)
            continue;
        // The lines that hold the cell are centred on it or on a neighbour along them.
        const int ci = cell / boardSize;
        const int cj = cell % boardSize;
        for (int offset = -1; offset <= 1; ++offset)
            for (bool horizontal : {true, false}) {
                const int i = horizontal ? ci + offset : ci;
                const int j = horizontal ? cj : cj + offset;
                if (i < 0 || i >= boardSize || j < 0 || j >= boardSize)
                    continue;
                Line lines[2];
                const int count = linesCentredAt(i, j, lines);
                for (int n = 0; n < count; ++n)
                    if (lines[n].horizontal == horizontal && touchesPair(lines[n], a, b)
                        && (exchanged ? isLine(lines[n], a, b) : isLine(lines[n])))
                        return true;
            }
    }
    return false;
}

bool PuzzleBoard::touchesPair(const Line& line, int a, int b) const
{
    const int members[] = {line.centre, line.previous, line.next};
    bool touches = false;
    bool anyIdle = false;
    for (int member : members) {
        touches = touches || member == a || member == b;
        anyIdle = anyIdle || _fields.pieces[member].state == PieceState::idle;
    }
    return touches && anyIdle;
}

void PuzzleBoard::groupLine(const Line& line, int& groups)
{
    // Lines that share a member join the group it already has; groups are not
    // merged further, so the scan order decides which group a piece ends in.
    int group = 0;
    for (int member : {line.centre, line.previous, line.next})
        if (_fields.pieces[member].group != 0)
            group = _fields.pieces[member].group;
    if (group == 0)
        group = ++groups;
    for (int member : {line.centre, line.previous, line.next})
        _fields.pieces[member].group = group;
}

bool PuzzleBoard::checkMatches(bool resolve, int a, int b)
{
    for (Piece& p : _fields.pieces)
        p.group = 0;
    // Test mode sees only the lines through the pair, which lie around it.
    bool found = !resolve && lineThroughPair(a, b, false);
    int groups = 0;
    for (int i = 0; resolve && i < boardSize; ++i)
        for (int j = 0; j < boardSize; ++j) {
            Line lines[2];
            const int count = linesCentredAt(i, j, lines);
            for (int k = 0; k < count; ++k)
                if (isLine(lines[k])) {
                    found = true;
                    groupLine(lines[k], groups);
                }
        }
    for (int group = 1; group <= groups; ++group)
        resolveGroup(group);
    removeMarked();
    return found;
}

void PuzzleBoard::resolveGroup(int group)
{
    int count = 0;
    int survivor = -1;
    for (int index = 0; index < cellCount; ++index) {
        const Piece& p = _fields.pieces[index];
        if (p.group != group)
            continue;
        ++count;
        // A group waits for members that still fall, move or vanish.
        if (p.state != PieceState::idle)
            return;
        if (survivor < 0 || p.timeStamp > _fields.pieces[survivor].timeStamp)
            survivor = index;
    }
    if (count == 0)
        return;
    const int si = survivor / boardSize;
    const int sj = survivor % boardSize;
    if (count >= 4) {
        _fields.pieces[survivor].group = -1;
        activateSpecialsAround(si, sj);
    }
    removeGroup(group, count, _view.piecePosition(survivor));
    if (_fields.state != BoardState::settingUp && count >= 4) {
        setPieceKind(survivor, PuzzleSpecials::kindFor(count, _fields.staffType));
        damageAt(si, sj);
    }
}

void PuzzleBoard::removeMarked()
{
    const int count = static_cast<int>(
        std::count_if(_fields.pieces.begin(), _fields.pieces.end(),
                      [](const Piece& p) { return p.state == PieceState::marked; }));
    if (count > 0)
        removeGroup(-1, count, engine::Point::ZERO);
}

// ---------------------------------------------------------------- removal and score

void PuzzleBoard::removeGroup(int group, int count, const engine::Point& specialPosition)
{
    if (_fields.state == BoardState::settingUp) {
        for (int index = 0; index < cellCount; ++index)
            if (group >= 0 && _fields.pieces[index].group == group)
                vanish(index, removalDuration, 0, 0);
        return;
    }
    int removed = 0;
    for (int index = 0; index < cellCount; ++index) {
        const int i = index / boardSize;
        const int j = index % boardSize;
        if (group >= 0 && _fields.pieces[index].group == group) {
            removePiece(index);
            if (count > 3)
                _view.specialMerged(_view.piecePosition(index), specialPosition);
            damageAt(i, j);
            activateSpecialsAround(i, j);
            ++removed;
        } else if (group == -1 && _fields.pieces[index].state == PieceState::marked) {
            removePiece(index);
            damageAt(i, j);
            ++removed;
        }
    }
    if (removed == 0)
        return;
    addScore(count);
    _view.scoreChanged(_fields.score);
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
    const float bonus = static_cast<float>(_fields.staffParams[Staff::scoreBonus]) + 10.0f;
    const float total = square * bonus + static_cast<float>(_fields.score);
    // A score beyond the int range stays at its largest value instead of wrapping.
    _fields.score = total >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(total);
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
    if (_fields.state == BoardState::settingUp)
        return;
    const int index = indexOf(i, j);
    if (_fields.blocks[index] == BlockKind::none)
        damageSeal(index);
    else
        breakBlock(index, BlockKind::none, removalDuration);
    forEachNeighbour(i, j, [this](int ni, int nj) { breakIce(ni, nj); });
}

void PuzzleBoard::breakIce(int i, int j)
{
    if (_fields.blocks[indexOf(i, j)] == BlockKind::ice)
        breakBlock(indexOf(i, j), BlockKind::none, removalDuration);
}

void PuzzleBoard::activateSpecialsAround(int i, int j)
{
    if (_fields.state == BoardState::settingUp)
        return;
    activateSpecial(indexOf(i, j));
    forEachNeighbour(i, j, [this](int ni, int nj) { activateSpecial(indexOf(ni, nj)); });
}

void PuzzleBoard::activateSpecial(int index)
{
    const Piece& special = _fields.pieces[index];
    if (special.state == PieceState::empty || special.state == PieceState::vanishing
        || !PuzzleSpecials::isSpecial(special.kind))
        return;
    const int kind = special.kind;
    _view.playSe(PuzzleSpecials::soundOf(kind));
    _view.playVoice(PuzzleSpecials::voiceOf(kind));
    for (int cell : PuzzleSpecials::areaOf(kind, index / boardSize, index % boardSize)) {
        if (_fields.cellMask[cell])
            _view.specialCell(kind, basePosition(cell));
        if (!isEmpty(cell))
            markForRemoval(cell);
    }
}

void PuzzleBoard::markForRemoval(int index)
{
    Piece& p = _fields.pieces[index];
    if (isEmpty(index) || p.state == PieceState::vanishing || p.state == PieceState::marked)
        return;
    p.state = PieceState::marked;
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
    const BlockKind block = blockKind(index);
    if (piece(index).kind != noKind || block == BlockKind::ice || block == BlockKind::breaking || !cellExists(index))
        return nothingToFill;
    // In play, ice and vanishing pieces hold up what lies above them until
    // they are gone; before play the board settles through them.
    const bool holdsUp = _fields.state != BoardState::settingUp;
    for (int k = j; k < boardSize; ++k) {
        const int above = indexOf(i, k);
        if (holdsUp && (blockKind(above) == BlockKind::ice || piece(above).state == PieceState::vanishing))
            return heldUp;
        if (piece(above).kind != noKind)
            return above;
    }
    return refillFromTop;
}

void PuzzleBoard::giveKind(int from, int to)
{
    const engine::Point start = _view.piecePosition(from);
    Piece& giver = _fields.pieces[from];
    _fields.pieces[to].kind = giver.kind;
    // The giver's own fall or move would otherwise land it as an idle piece
    // without a kind, which a later search could not pass.
    _view.stopPiece(from);
    // Hidden where its fall stopped, it would lift the column's next refill.
    _view.restPiece(from);
    giver.kind = noKind;
    giver.state = PieceState::empty;
    giver.wobbling = false;
    _view.showPiece(from, noKind);
    fallFrom(to, start);
    noteFall();
}

void PuzzleBoard::noteFall()
{
    _fields.lastFallTime = _view.now();
}

void PuzzleBoard::refill(int i, int j)
{
    const int index = indexOf(i, j);
    _fields.pieces[index].state = PieceState::idle;
    setPieceKind(index, drawInt(0, _fields.kindCount - 1));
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
    noteFall();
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
    const Piece& p = _fields.pieces[line.previous];
    const Piece& c = _fields.pieces[line.centre];
    const Piece& n = _fields.pieces[line.next];
    for (const Piece* member : {&p, &c, &n})
        if (member->kind == noKind || member->state != PieceState::idle)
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
    int candidates[3];
    const int count = swapPartners(line, odd, candidates);
    bool found = false;
    for (int k = 0; k < count; ++k) {
        const int partner = candidates[k];
        if (_fields.pieces[partner].kind != kind || !swapMakesLine(odd, partner))
            continue;
        if (!showHint)
            return true;
        wobbleMove(line, odd, partner);
        found = true;
    }
    return found;
}

int PuzzleBoard::swapPartners(const Line& line, int odd, int partners[3])
{
    // The pieces beside the odd member, across the line, and the one beyond
    // it along the line, could be swapped into its place.
    const int oi = odd / boardSize;
    const int oj = odd % boardSize;
    int count = 0;
    const int step = odd == line.previous ? -1 : odd == line.next ? 1 : 0;
    if (line.horizontal) {
        if (line.j > 0)
            partners[count++] = indexOf(oi, line.j - 1);
        if (line.j < boardSize - 1)
            partners[count++] = indexOf(oi, line.j + 1);
        if ((step < 0 && line.i > 1) || (step > 0 && line.i < boardSize - 2))
            partners[count++] = indexOf(line.i + 2 * step, line.j);
    } else {
        if (line.i > 0)
            partners[count++] = indexOf(line.i - 1, oj);
        if (line.i < boardSize - 1)
            partners[count++] = indexOf(line.i + 1, oj);
        if ((step < 0 && line.j > 1) || (step > 0 && line.j < boardSize - 2))
            partners[count++] = indexOf(line.i, line.j + 2 * step);
    }
    return count;
}

void PuzzleBoard::wobbleMove(const Line& line, int odd, int partner)
{
    startWobble(partner);
    for (int member : {line.centre, line.previous, line.next})
        if (member != odd)
            startWobble(member);
}

bool PuzzleBoard::shuffleCanMakeMove() const
{
    for (int i = 0; i < boardSize; ++i)
        for (int j = 0; j < boardSize; ++j) {
            Line lines[2];
            const int count = linesCentredAt(i, j, lines);
            for (int k = 0; k < count; ++k)
                for (int odd : {lines[k].previous, lines[k].centre, lines[k].next})
                    if (shuffleCanMakeMoveAt(lines[k], odd))
                        return true;
        }
    return false;
}

bool PuzzleBoard::shuffleCanMakeMoveAt(const Line& line, int odd) const
{
    if (isEmpty(odd) || blockKind(odd) != BlockKind::none)
        return false;
    // A shuffle gives plain pieces any plain kind and leaves specials as they are.
    constexpr int anyPlainKind = noKind;
    const auto kindAfterShuffle = [this](int index) {
        const int kind = _fields.pieces[index].kind;
        return PuzzleSpecials::isSpecial(kind) ? kind : anyPlainKind;
    };
    int others[2];
    int count = 0;
    for (int member : {line.previous, line.centre, line.next})
        if (member != odd)
            others[count++] = member;
    if (isEmpty(others[0]) || isEmpty(others[1]))
        return false;
    int partners[3];
    const int partnerCount = swapPartners(line, odd, partners);
    for (int k = 0; k < partnerCount; ++k) {
        const int partner = partners[k];
        if (isEmpty(partner) || blockKind(partner) != BlockKind::none)
            continue;
        const int shared = kindAfterShuffle(partner);
        if (kindAfterShuffle(others[0]) != shared || kindAfterShuffle(others[1]) != shared)
            continue;
        // The odd member must be able to differ from the three, or the line is one already.
        const int oddKind = kindAfterShuffle(odd);
        if (shared == anyPlainKind ? oddKind != anyPlainKind || _fields.kindCount >= 2 : oddKind != shared)
            return true;
    }
    return false;
}

void PuzzleBoard::shuffle()
{
    if (_fields.state == BoardState::playing)
        _view.shuffleStarted();
    bool found = false;
    for (int attempt = 0; attempt < shuffleTries && !found; ++attempt) {
        redrawPlainKinds();
        found = findPossibleMove(false);
    }
    if (_fields.state == BoardState::settingUp) {
        for (int index = 0; index < cellCount; ++index)
            _view.showPiece(index, _fields.pieces[index].kind);
        return;
    }
    startShuffleWave();
}

void PuzzleBoard::redrawPlainKinds()
{
    for (int index = 0; index < cellCount; ++index)
        if (!isEmpty(index) && !PuzzleSpecials::isSpecial(_fields.pieces[index].kind))
            _fields.pieces[index].kind = drawInt(0, _fields.kindCount - 1);
}

void PuzzleBoard::startShuffleWave()
{
    // The new kinds show as a wave from the bottom-left corner; both halves
    // take 1.1 s for every piece.
    for (int index = 0; index < cellCount; ++index) {
        if (isEmpty(index) || _fields.pieces[index].state == PieceState::vanishing)
            continue;
        const int diagonal = index / boardSize + index % boardSize;
        _fields.pieces[index].state = PieceState::vanishing;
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
    if (!_fields.pieces[index].enabled) {
        finishVanish(index);
        return;
    }
    _view.runVanish(index, duration, before, after);
    _fields.pieces[index].state = PieceState::vanishing;
}

void PuzzleBoard::fallFrom(int index, const engine::Point& start)
{
    Piece& p = _fields.pieces[index];
    _view.stopPiece(index);
    _view.showPiece(index, p.kind);
    p.timeStamp = _view.now();
    if (!p.enabled) {
        p.state = PieceState::idle;
        p.wobbling = false;
        return;
    }
    const float distance = start.y - basePosition(index).y;
    _view.runFall(index, start, std::max(0.0f, distance * fallSecondsPerPixel));
    p.state = PieceState::moving;
}

void PuzzleBoard::moveFrom(int index, const engine::Point& start)
{
    _view.stopPiece(index);
    _view.runMove(index, start);
    _fields.pieces[index].state = PieceState::moving;
    _fields.pieces[index].timeStamp = _view.now();
}

void PuzzleBoard::bounceVia(int index, const engine::Point& via)
{
    if (_fields.pieces[index].state == PieceState::moving)
        return;
    _view.stopPiece(index);
    _view.runBounce(index, via);
    _fields.pieces[index].state = PieceState::moving;
}

void PuzzleBoard::startWobble(int index)
{
    Piece& p = _fields.pieces[index];
    if (p.state != PieceState::idle || p.wobbling)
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

PuzzleBoard::BlockKind PuzzleBoard::breakBlock(int index, BlockKind filter, float duration)
{
    const BlockKind kind = _fields.blocks[index];
    if (kind != BlockKind::breaking && (filter == BlockKind::none || filter == kind)) {
        _fields.blocks[index] = BlockKind::breaking;
        _view.runBlockBreak(index, duration);
    }
    return _fields.blocks[index];
}

int PuzzleBoard::damageSeal(int index)
{
    setSealLevel(index, std::max(0, _fields.seals[index] - 1));
    return _fields.seals[index];
}

// ---------------------------------------------------------------- completions

void PuzzleBoard::finishVanish(int index)
{
    Piece& p = _fields.pieces[index];
    _view.stopPiece(index);
    _view.setPieceOpacity(index, 255);
    // The vanish grew the piece; the kind refilled here later shows at its own size.
    _view.setPieceScale(index, 1.0f);
    p.kind = noKind;
    p.state = PieceState::empty;
    p.wobbling = false;
    _view.showPiece(index, noKind);
}

void PuzzleBoard::onLanded(int index)
{
    Piece& p = _fields.pieces[index];
    _view.stopPiece(index);
    p.state = PieceState::idle;
    p.wobbling = false;
    p.timeStamp = _view.now();
    _view.showPiece(index, p.kind);
}

void PuzzleBoard::onBounced(int index)
{
    Piece& p = _fields.pieces[index];
    _view.stopPiece(index);
    p.state = PieceState::idle;
    p.wobbling = false;
    _view.showPiece(index, p.kind);
}

void PuzzleBoard::finishBreak(int index)
{
    setBlockKind(index, BlockKind::none);
}

void PuzzleBoard::shuffleTurned(int index)
{
    _view.showPiece(index, _fields.pieces[index].kind);
    _view.setPieceOpacity(index, 0);
    // The new kind fades in at its own size, not the fade-out's growth.
    _view.setPieceScale(index, 1.0f);
    _fields.pieces[index].wobbling = false;
}

void PuzzleBoard::shuffleShown(int index)
{
    _fields.pieces[index].state = PieceState::idle;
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
    _fields.pieces[index].kind = kind;
    _view.showPiece(index, kind);
}

void PuzzleBoard::setCellExists(int index, bool exists)
{
    _fields.cellMask[index] = exists;
    _view.showCell(index, exists);
}

void PuzzleBoard::setSealLevel(int index, int level)
{
    _fields.seals[index] = level;
    _view.showSeal(index, level);
}

void PuzzleBoard::setBlockKind(int index, BlockKind kind)
{
    _fields.blocks[index] = kind;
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
