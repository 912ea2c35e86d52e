/*
 * Draws one cell's piece and plays its animations, while the board keeps the piece's data. Control
 * runs in a loop: an operation such as a fall passes the cell index to the board, the board starts
 * an animation here, and the closing step of that animation calls the board again. Exclusive
 * animations share one helper that stops whatever ran before, so a replaced animation does not
 * reach its closing step; the wobble and the delayed call are added alongside instead.
 */
#include "game/puzzle/PuzzleGummles.h"

#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/Sequence.h"
#include "game/GameHelpers.h"
#include "game/puzzle/PieceActions.h"
#include "game/puzzle/PieceMotion.h"
#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleSpecials.h"

#include <string>
#include <utility>

namespace {

const engine::Color3B white(255, 255, 255);

/// The tint of a special of `kind` (10 ... 15): thunder, storm, fire.
engine::Color3B specialTint(int kind)
{
    static const engine::Color3B tints[] = {{255, 255, 128}, {128, 255, 128}, {255, 128, 128}};
    // Integer division pairs the small and large special of one element: 12 and 13 both give 1,
    // the green tint. The index is in range for kinds 10 to 15 only, so the kind must be tested
    // first.
    return tints[(kind - PuzzleSpecials::firstKind) / 2];
}

/// The removal colours of the plain kinds 0 ... 7; every other plain kind is black.
const Hsv plainEffectColours[] = {
    {0, 100, 255}, {30, 100, 100}, {60, 100, 255}, {120, 100, 255},
    {250, 100, 255}, {330, 100, 255}, {180, 100, 255}, {0, 0, 255},
};

} // namespace

PuzzleGummles::PuzzleGummles(PuzzleBoard& board, int index)
    : PuzzleCellSprite(board, index)
{
}

PuzzleGummles* PuzzleGummles::create(PuzzleBoard& board, int index)
{
    // The frame named here only gets the sprite initialised; `showCell` then picks the picture for
    // the record's kind or hides the sprite.
    return createOnCell("PuzzleGummles::create", new PuzzleGummles(board, index), "gummle0.png");
}

void PuzzleGummles::showCell()
{
    updateImage();
}

// ---------------------------------------------------------------- the record

bool PuzzleGummles::isEnabled() const { return _board.piece(_index).enabled; }
void PuzzleGummles::setEnabled(bool enabled) { _board.piece(_index).enabled = enabled; }
int PuzzleGummles::getState() const { return static_cast<int>(_board.piece(_index).state); }
// The number is cast without a range check, so it must be one of the states 0 to 4.
void PuzzleGummles::setState(int state) { _board.piece(_index).state = static_cast<PuzzleBoard::PieceState>(state); }
int PuzzleGummles::getKind() const { return _board.piece(_index).kind; }
void PuzzleGummles::setKind(int kind) { _board.piece(_index).kind = kind; }
int PuzzleGummles::getGroup() const { return _board.piece(_index).group; }
void PuzzleGummles::setGroup(int group) { _board.piece(_index).group = group; }
bool PuzzleGummles::isSelected() const { return _board.piece(_index).selected; }
bool PuzzleGummles::isWobbling() const { return _board.piece(_index).wobbling; }
double PuzzleGummles::getTimeStamp() const { return _board.piece(_index).timeStamp; }

// ---------------------------------------------------------------- the rules

void PuzzleGummles::vanish(float duration, float before, float after) { _board.vanish(_index, duration, before, after); }
void PuzzleGummles::fallFrom(const engine::Point& start) { _board.fallFrom(_index, start); }
void PuzzleGummles::moveFrom(const engine::Point& start) { _board.moveFrom(_index, start); }
void PuzzleGummles::bounceVia(const engine::Point& via) { _board.bounceVia(_index, via); }
bool PuzzleGummles::swapWith(const PuzzleGummles& other) { return _board.swapWith(_index, other._index); }
void PuzzleGummles::bounceWith(const PuzzleGummles& other) { _board.bounceWith(_index, other._index); }
void PuzzleGummles::startWobble() { _board.startWobble(_index); }
void PuzzleGummles::finishVanish() { _board.finishVanish(_index); }
void PuzzleGummles::onLanded() { _board.onLanded(_index); }
void PuzzleGummles::onBounced() { _board.onBounced(_index); }

// ---------------------------------------------------------------- showing it

void PuzzleGummles::updateImage()
{
    showKind(getKind());
}

void PuzzleGummles::showKind(int kind)
{
    const bool plain = kind >= 0 && kind < PuzzleBoard::pieceFrames;
    // A kind that is neither plain nor special, such as -1, has no picture. The old frame and tint
    // stay on the hidden sprite, so both branches below set the two again.
    if (!plain && !PuzzleSpecials::isSpecial(kind)) {
        setVisible(false);
        return;
    }
    setVisible(true);
    if (plain) {
        ::setSpriteFrameByName(this, "gummle" + std::to_string(kind) + ".png");
        // The sprite may last have shown a special, whose tint would otherwise stay on the plain
        // frame.
        setColor(white);
        return;
    }
    // The odd specials are the large ones of groups of five.
    ::setSpriteFrameByName(this, kind % 2 == 0 ? "gem0.png" : "gem1.png");
    setColor(specialTint(kind));
}

engine::Color3B PuzzleGummles::getEffectColor() const
{
    const int kind = getKind();
    // The tint is read from the sprite, not worked out from the kind, so the sprite must already
    // show the record's kind.
    if (PuzzleSpecials::isSpecial(kind))
        return getColor();
    if (kind >= 0 && kind < static_cast<int>(std::size(plainEffectColours)))
        return hsvToRgb(plainEffectColours[kind]);
    return engine::Color3B(0, 0, 0);
}

void PuzzleGummles::runAnimation(engine::FiniteTimeAction* action)
{
    // Ends everything on the piece, a wobble and a pending `runAfter` included, so that two
    // animations do not fight over its position or opacity.
    stopAllActions();
    runAction(action);
}

void PuzzleGummles::runVanish(float duration, float before, float after)
{
    // The board hears of the vanish only when the whole sequence is over: with 0.3 for `duration`,
    // 0.1 before and 0.2 after, that is 0.6 seconds from the start.
    runAnimation(sequenceOf({delayOf(before), fadeOutGrowing(duration), delayOf(after),
                             engine::CallFunc::create([this] { finishVanish(); })}));
}

void PuzzleGummles::runFall(const engine::Point& start, float duration)
{
    // NOTE: no wait after the landing: the landing stops the piece's actions,
    // which would end that wait at once.
    setPosition(start);
    runAnimation(sequenceOf({engine::Show::create(), engine::MoveTo::create(duration, getBasePosition()),
                          engine::CallFunc::create([this] { onLanded(); })}));
}

void PuzzleGummles::runMove(const engine::Point& start)
{
    setPosition(start);
    runAnimation(sequenceOf({curveTo(start, getBasePosition()), engine::CallFunc::create([this] { onLanded(); })}));
}

void PuzzleGummles::runBounce(const engine::Point& via)
{
    // The first curve begins wherever the piece is now, so a dragged piece bounces from where it
    // was left. `Place` then sets it exactly on `via`, the point from which the second curve is
    // computed.
    runAnimation(sequenceOf({curveTo(getPosition(), via), engine::Place::create(via), curveTo(via, getBasePosition()),
                             engine::CallFunc::create([this] { onBounced(); })}));
}

void PuzzleGummles::runWobble(const std::array<engine::Point, 4>& points)
{
    auto* round = engine::Sequence::create(
        engine::MoveTo::create(PieceMotion::wobbleStep, points[0]), engine::MoveTo::create(PieceMotion::wobbleStep, points[1]),
        engine::MoveTo::create(PieceMotion::wobbleStep, points[2]), engine::MoveTo::create(PieceMotion::wobbleStep, points[3]),
        nullptr);
    // Endless, so there is no closing call to the board; one round takes four steps, and it runs
    // until the piece's actions are stopped.
    runAction(engine::RepeatForever::create(round));
}

void PuzzleGummles::runShuffleHalf(float firstDelay, float secondDelay, bool fadingIn, std::function<void()> done)
{
    // The cast gives the two branches a common pointer type.
    engine::FiniteTimeAction* fade = fadingIn ? static_cast<engine::FiniteTimeAction*>(engine::FadeIn::create(PieceMotion::shuffleFade))
                                              : fadeOutGrowing(PieceMotion::shuffleFade);
    runAnimation(sequenceOf({delayOf(firstDelay), fade, delayOf(secondDelay), engine::CallFunc::create(std::move(done))}));
}

void PuzzleGummles::runAfter(float delay, std::function<void()> done)
{
    runAction(sequenceOf({delayOf(delay), engine::CallFunc::create(std::move(done))}));
}
