/*
 * Puts the puzzle board on screen: it owns the rules model and serves as that model's view. It
 * builds five sprites per cell, feeds touches and the frame update into the model, and carries out
 * the model's requests by animating sprites, playing sounds or calling the owner's optional
 * callbacks. Results flow back when animations end, through closures that tell the model a piece,
 * a shuffle half or a turn is done. Those closures hold bare pointers, so the actions must stop
 * before the model goes.
 */
#include "game/puzzle/PuzzleTable.h"

#include "engine/base/CreateWith.h"
#include "engine/base/Fail.h"
#include "engine/base/PerformanceTime.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/RotateTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/core/events/Touch.h"
#include "engine/nodes/Sprite.h"
#include "game/ExSaveData.h"
#include "game/GameRandom.h"
#include "game/SoundManager.h"
#include "game/puzzle/PieceMotion.h"
#include "game/puzzle/PuzzleBlock.h"
#include "game/puzzle/PuzzleGummles.h"
#include "game/puzzle/PuzzleSeal.h"
#include "game/puzzle/PuzzleSpecials.h"
#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr float quarterTurn = 90.0f;
// Backgrounds and seals lie under the pieces, ice and nets over them.
constexpr int backgroundZ = 0;
constexpr int sealZ = 0;
constexpr int pieceZ = 2;
constexpr int blockZ = 5;

/// Call `callback` with `args` when it is bound.
template <typename Callback, typename... Args>
void report(const Callback& callback, Args&&... args)
{
    // Calling an empty `std::function` throws, so a callback the owner left unbound is skipped.
    if (callback)
        callback(std::forward<Args>(args)...);
}

/// The turn of the board on screen: anticlockwise (negative) for left.
float turnAngle(PuzzleBoard::Turn direction)
{
    return direction == PuzzleBoard::Turn::left ? -quarterTurn : quarterTurn;
}

} // namespace

PuzzleTable::PuzzleTable()
    : _board(*this, puzzleRandomEngine())
{
}

// The members, the model among them, are destroyed right after this body, and the base class only
// after them. A sprite action still alive at that point would hold a pointer to a dead model.
PuzzleTable::~PuzzleTable()
{
    // The sprites' actions call back into the board, which goes with the table.
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        // The build stops at the first cell with a missing frame, so an entry may be null here.
        if (_pieces[index])
            _pieces[index]->stopAllActions();
        if (_blocks[index])
            _blocks[index]->stopAllActions();
    }
    // The turn runs on the table itself, and its closing call reaches the model too.
    stopAllActions();
}

PuzzleTable* PuzzleTable::create(int stage)
{
    return engine::createWith("PuzzleTable::create", new PuzzleTable(),
                              [stage](PuzzleTable* table) { return table->initWithStage(stage); });
}

PuzzleTable* PuzzleTable::createWith(int stage, const StageTable& stages, const Staff& staff)
{
    return engine::createWith("PuzzleTable::create", new PuzzleTable(), [&](PuzzleTable* table) {
        return table->initWithStageTable(stage, stages, staff);
    });
}

bool PuzzleTable::initWithStage(int stage)
{
    StageTable stages;
    if (!stages.initWithFile("stage.dat"))
        ENGINE_FAIL(false, "stage %d: the stage table \"stage.dat\" cannot be read", stage);
    // Both ways of creating a table meet in this call; they differ only in where the stage table
    // and the staff come from.
    return initWithStageTable(stage, stages, Staff::readEquipped(*ExSaveData::getInstance()));
}

bool PuzzleTable::initWithStageTable(int stage, const StageTable& stages, const Staff& staff)
{
    if (!ClippingNode::init())
        return false;
    scheduleUpdateWithPriority(0);
    setAnchorPoint(engine::Point::ZERO);
    // The cells come first because the model draws through this table, whose view methods use the
    // sprites without a null test. When a sprite is missing, `||` skips the model's set-up.
    if (!buildCells() || !_board.initWithStage(stage, stages, staff))
        return false;
    listenToTouches();
    // Play does not begin by itself; calling `startPlay` begins it. The closure holds a bare
    // `this`, so a copy of it must not be called once the table is gone.
    startPlay = [this] { beginPlay(); };
    setBaseState(getPosition());
    return true;
}

bool PuzzleTable::buildCells()
{
    engine::Node* stencil = engine::Node::create();
    if (!stencil)
        return false;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        const engine::Point centre = PuzzleBoard::basePosition(index);
        engine::Sprite* cell = engine::Sprite::createWithSpriteFrameName("block.png");
        // Gives a chequered background. On a board nine cells wide, index 10 is cell (1, 1) with
        // the sum 2, so it gets "cell0.png"; its neighbour 11 is (1, 2) with the sum 3 and gets
        // "cell1.png".
        const int parity = (index / PuzzleBoard::boardSize + index % PuzzleBoard::boardSize) % 2;
        engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("cell" + std::to_string(parity) + ".png");
        _pieces[index] = PuzzleGummles::create(_board, index);
        _seals[index] = PuzzleSeal::create(_board, index);
        _blocks[index] = PuzzleBlock::create(_board, index);
        // All five are tested before any is attached, so a cell joins the table whole or not at
        // all.
        if (!cell || !background || !_pieces[index] || !_seals[index] || !_blocks[index])
            return false;
        cell->setPosition(centre);
        stencil->addChild(cell);
        // Kept so that `showCell` can hide this one sprite: the clipping then cuts away what the
        // table draws over that cell, its background included.
        _stencils[index] = cell;
        background->setPosition(centre);
        addChildWithZOrder(background, backgroundZ);
        addChildWithZOrder(_pieces[index], pieceZ);
        // Seal and background share one z value, so the seal's place on top rests on being added
        // after the background.
        addChildWithZOrder(_seals[index], sealZ);
        addChildWithZOrder(_blocks[index], blockZ);
    }
    setStencil(stencil);
    return true;
}

void PuzzleTable::listenToTouches()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch claimed in `onTouchBegan` is kept from the listeners after this one; a declined
    // touch passes on to them.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// ---------------------------------------------------------------- play

int PuzzleTable::getState() const
{
    return static_cast<int>(_board.getState());
}

void PuzzleTable::setState(int state)
{
    _board.setState(static_cast<PuzzleBoard::BoardState>(state));
}

void PuzzleTable::beginPlay()
{
    _board.beginPlay();
}

bool PuzzleTable::rotateLeft()
{
    return _board.rotateLeft();
}

bool PuzzleTable::rotateRight()
{
    return _board.rotateRight();
}

void PuzzleTable::update(float)
{
    // Fade-ins queued by finished fade-outs start before the model takes its step for this frame.
    startFadeIns();
    _board.update();
}

// ---------------------------------------------------------------- touches

int PuzzleTable::cellUnder(const engine::Point& location) const
{
    // Bounding boxes are in the table's space, so the touch is brought there first. The boxes
    // follow the sprites, so a piece in motion is hit where it is drawn and not at its cell's
    // centre.
    const engine::Point point = convertToNodeSpace(location);
    // Pieces share their edges: the first in index order that may be touched wins.
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        if (_board.blockKind(index) == PuzzleBoard::BlockKind::none && _pieces[index]->getBoundingBox().contains(point))
            return index;
    return -1;
}

bool PuzzleTable::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    // Kept for `dragPiece`, which receives only an offset and needs the starting point to convert
    // it.
    _touchStart = touch->getLocation();
    // A miss is passed on as -1, and the model decides whether the touch is taken. When it returns
    // false, no move or end of this touch follows.
    return _board.touchBegan(cellUnder(_touchStart));
}

void PuzzleTable::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    // The whole way since the touch began, not the step since the last event, so nothing has to be
    // added up between calls.
    _board.touchMoved(touch->getLocation() - touch->getStartLocation());
}

void PuzzleTable::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    const int cell = _board.getDragCell();
    // Tests the piece where it has been dragged to, not its resting place. A negative cell ends
    // the test before the sprite table is indexed.
    const bool onPiece = cell >= 0 && _pieces[cell]->getBoundingBox().contains(convertToNodeSpace(touch->getLocation()));
    _board.touchEnded(onPiece);
}

// ---------------------------------------------------------------- the model's view: pieces

double PuzzleTable::now()
{
    engine::TimeValue time;
    engine::getPerformanceTime(&time);
    // 12 seconds and 250000 microseconds give 12.25.
    return static_cast<double>(time.seconds) + static_cast<double>(time.microseconds) / 1e6;
}

engine::Point PuzzleTable::piecePosition(int index)
{
    return _pieces[index]->getPosition();
}

void PuzzleTable::stopPiece(int index)
{
    _pieces[index]->stopAllActions();
    // A fade-in still to start is part of the piece's animation.
    _fadeIns.erase(std::remove_if(_fadeIns.begin(), _fadeIns.end(), [index](const FadeIn& f) { return f.index == index; }),
                   _fadeIns.end());
}

void PuzzleTable::showPiece(int index, int kind)
{
    _pieces[index]->showKind(kind);
}

void PuzzleTable::setPieceOpacity(int index, std::uint8_t opacity)
{
    _pieces[index]->setOpacity(opacity);
}

void PuzzleTable::setPieceScale(int index, float scale)
{
    _pieces[index]->setScale(scale);
}

void PuzzleTable::dragPiece(int index, const engine::Point& fingerOffset)
{
    // The finger's way measured in the table's space, which may be turned or scaled.
    const engine::Point way = convertToNodeSpace(_touchStart + fingerOffset) - convertToNodeSpace(_touchStart);
    // Subtracting two converted points cancels the table's own position and leaves only its turn
    // and scale: on a table at double scale, a finger way of 30 moves the piece by 15. The way is
    // a total, so it is added to the base position and not to the current one.
    _pieces[index]->setPosition(_pieces[index]->getBasePosition() + way);
}

void PuzzleTable::restPiece(int index)
{
    _pieces[index]->setPosition(_pieces[index]->getBasePosition());
}

void PuzzleTable::runVanish(int index, float duration, float before, float after)
{
    _pieces[index]->runVanish(duration, before, after);
}

void PuzzleTable::runFall(int index, const engine::Point& start, float duration)
{
    _pieces[index]->runFall(start, duration);
}

void PuzzleTable::runMove(int index, const engine::Point& start)
{
    _pieces[index]->runMove(start);
}

void PuzzleTable::runBounce(int index, const engine::Point& via)
{
    _pieces[index]->runBounce(via);
}

void PuzzleTable::runWobble(int index, const std::array<engine::Point, 4>& points)
{
    _pieces[index]->runWobble(points);
}

void PuzzleTable::runShuffleWave(int index, float firstDelay, float secondDelay)
{
    // First half of the wave: the piece fades out, the model is told, and the fade-in is queued
    // with the same delays. The entry is pushed after the model's call because a `stopPiece` made
    // during that call would erase it.
    _pieces[index]->runShuffleHalf(firstDelay, secondDelay, false, [this, index, firstDelay, secondDelay] {
        _board.shuffleTurned(index);
        _fadeIns.push_back(FadeIn{index, firstDelay, secondDelay});
    });
}

void PuzzleTable::startFadeIns()
{
    // NOTE: the fade-in starts here, in the table's update, and not from the
    // end of the fade-out: an action added while the action manager steps its
    // piece would take its first step in the same frame, one frame ahead of
    // every other animation the board starts.
    std::vector<FadeIn> due;
    // Taking the queue over first leaves `_fadeIns` empty, so an entry added or erased during the
    // loop does not disturb the iteration, and a new one waits for the next update.
    due.swap(_fadeIns);
    for (const FadeIn& f : due)
        _pieces[f.index]->runShuffleHalf(f.firstDelay, f.secondDelay, true, [this, index = f.index] {
            _board.shuffleShown(index);
        });
}

void PuzzleTable::runBonusRemovalReport(int index, float delay)
{
    _pieces[index]->runAfter(delay, [this, index] { _board.reportBonusRemoval(index); });
}

// ---------------------------------------------------------------- the model's view: the turn

void PuzzleTable::runTurn(PuzzleBoard::Turn direction)
{
    const float angle = turnAngle(direction);
    // `RotateTo` aims at an absolute angle. It makes a quarter turn each time only because
    // `finishTurn` sets the table back to 0 before the next one.
    runAction(engine::Sequence::create(engine::RotateTo::create(PieceMotion::turnDuration, angle),
                                       engine::CallFunc::create([this, direction] { finishTurn(direction); }), nullptr));
    // The pieces turn back as the board turns, so they stay upright on screen.
    for (PuzzleGummles* piece : _pieces)
        piece->runAction(engine::RotateTo::create(PieceMotion::turnDuration, -angle));
}

// Trades the turned table for an upright one with its contents laid out anew. After a left turn
// the table stands at -90 degrees; it goes back to 0 and the model moves the contents in the same
// call, so no frame is drawn between the two steps.
void PuzzleTable::finishTurn(PuzzleBoard::Turn direction)
{
    const float angle = turnAngle(direction);
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        _pieces[index]->setRotation(0);
        // Seals and blocks keep the turn: their contents move cells, their pictures stay turned.
        _seals[index]->setRotation(_seals[index]->getRotation() + angle);
        // The angle is added to the old one, so two left turns leave a block at -180 degrees while
        // the pieces are back at 0.
        _blocks[index]->setRotation(_blocks[index]->getRotation() + angle);
    }
    setRotation(0);
    _board.relayoutAfterRotation(direction);
}

// ---------------------------------------------------------------- the model's view: cells

void PuzzleTable::showSeal(int index, int level)
{
    _seals[index]->showLevel(level);
}

void PuzzleTable::showBlock(int index, PuzzleBoard::BlockKind kind)
{
    _blocks[index]->showKind(kind);
}

void PuzzleTable::runBlockBreak(int index, float duration)
{
    _blocks[index]->runBreak(duration);
}

void PuzzleTable::showCell(int index, bool exists)
{
    _stencils[index]->setVisible(exists);
}

// ---------------------------------------------------------------- the model's view: sounds and reports

void PuzzleTable::playSe(const std::string& name)
{
    SoundManager::getInstance()->playSe(name, 1.0f, 0.0f, 1.0f);
}

void PuzzleTable::playVoice(const std::string& name)
{
    SoundManager::getInstance()->playVoice(name);
}

void PuzzleTable::scoreChanged(int score)
{
    report(onScore, score);
}

void PuzzleTable::pieceRemoved(int index, const engine::Point& position)
{
    // The colour is worked out from the cell's record at this moment, so the removal has to be
    // reported while the record still holds the removed kind; with kind -1 the colour would be
    // black.
    report(onPieceRemoved, position, _pieces[index]->getEffectColor());
}

void PuzzleTable::specialMerged(const engine::Point& piece, const engine::Point& special)
{
    report(onSpecialMerge, piece, special);
}

void PuzzleTable::specialCell(int specialKind, const engine::Point& cell)
{
    // Each magic has a small and a large special: thunder first, then storm, then fire.
    const std::function<void(engine::Point)>* callbacks[] = {&onThunderCell, &onStormCell, &onFireCell};
    // Kind 13 gives (13 - 10) / 2 = 1, the storm callback. The index is not checked, so the kind
    // must lie between 10 and 15.
    report(*callbacks[(specialKind - PuzzleSpecials::firstKind) / 2], cell);
}

void PuzzleTable::shuffleStarted()
{
    report(onShuffle);
}

void PuzzleTable::movesChanged(int moves)
{
    report(onMoves, moves);
}

void PuzzleTable::bonusPiece(int, const engine::Point& position)
{
    // The owner learns only the position; the cell index is not passed on.
    report(onBonusPiece, position);
}

void PuzzleTable::gameEnded(bool cleared)
{
    report(onGameEnd, cleared);
}
