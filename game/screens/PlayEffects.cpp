/*
 * Plays short visual effects over the puzzle board: explosions, flying stars, strikes and a text
 * that pops up. The effects are fire and forget: a node is added to the layer, given its actions,
 * and removed by the last of them, so callers have nothing to clean up. Points given for pieces
 * and cells are in board coordinates and pass through fromBoard, while the score and moves numbers
 * are used at their own positions. An effect whose sprite frame is missing is left out, and the
 * game goes on.
 */
#include "game/screens/PlayEffects.h"

#include "engine/base/Fail.h"
#include "engine/core/Node.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/FadeTo.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/core/actions/Spawn.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/text/Label.h"
#include "game/GameHelpers.h"
#include "game/GameRandom.h"
#include "game/screens/KanaText.h"
#include "game/screens/VisibleArea.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char STAR[] = "ef_star.png";
constexpr const char SHEET_TEXTURE[] = "sprites.dat";
constexpr float STAR_POINTS_PER_SECOND = 500.0f;
constexpr float STAR_FLIGHT = 0.5f;
constexpr float FRAME_DELAY = 0.1f;
constexpr float THUNDER_FRAME_DELAY = 0.01f;
constexpr float THUNDER_FADE = 1.0f;
constexpr int BURST_SPARKS = 3;
constexpr float BURST_TIME = 0.2f;
constexpr float BURST_REACH = 32.0f;
constexpr float BURST_START = 2.0f;
const engine::Point BURST_OFFSET(-6.0f, 8.0f);
const engine::Color3B THUNDER_COLOUR(128, 128, 255);

/// "`prefix`0.png" ... "`prefix`(count - 1).png".
std::vector<std::string> numberedFrames(const std::string& prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return names;
}

/// Plays the frames `prefix`0 ... 7 once, then removes the sprite.
void animateOnceThenRemove(engine::Sprite* sprite, const std::string& prefix)
{
    // Eight frames of 0.1 s each keep the sprite on screen for 0.8 s.
    sprite->runAction(engine::Sequence::create(createAnimate(1, FRAME_DELAY, numberedFrames(prefix, 8)),
                                               engine::RemoveSelf::create(), nullptr));
}

} // namespace

PlayEffects::PlayEffects(engine::Node* layer, engine::Node* board, engine::Node* scoreNumber,
                         engine::Node* movesNumber)
    : _layer(layer)
    , _board(board)
    , _scoreNumber(scoreNumber)
    , _movesNumber(movesNumber)
{
}

void PlayEffects::explode(const engine::Point& piece, const engine::Color3B& colour)
{
    // The sprite starts on frame 0, the same frame its animation begins with.
    engine::Sprite* sprite = addSprite("exprosion0.png", fromBoard(piece));
    if (!sprite)
        return;
    sprite->setRotation(randomAngle());
    sprite->setColor(colour);
    animateOnceThenRemove(sprite, "exprosion");
}

void PlayEffects::sendScoreStar(const engine::Point& piece, const engine::Color3B& colour)
{
    const engine::Point from = fromBoard(piece);
    const engine::Point to = _scoreNumber->getPosition();
    // Constant speed makes the time follow the distance: a score number 300 across and 400 up is
    // 500 points away and takes 1.0 s, a piece half as far 0.5 s.
    const float flight = std::hypot(to.x - from.x, to.y - from.y) / STAR_POINTS_PER_SECOND;
    // The burst is chained to the star's arrival, so no star means no burst. The callback captures
    // this object, which therefore has to outlive the stars in flight.
    engine::Sprite* star = flyStar(from, engine::EaseBackIn::create(engine::MoveTo::create(flight, to)),
                                   engine::CallFunc::create([this] { burstAtScore(); }));
    if (star)
        star->setColor(colour);
}

void PlayEffects::burstAtScore()
{
    // The sparks are drawn as children of one batch, which requires the star frame to lie on this
    // same texture.
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithFile(SHEET_TEXTURE, 29);
    if (!batch)
        return;
    batch->setPosition(_scoreNumber->getPosition() + BURST_OFFSET);
    _layer->addChildWithZOrder(batch, EFFECT_Z);
    for (int i = 0; i < BURST_SPARKS; ++i) {
        engine::Sprite* spark = engine::Sprite::createWithSpriteFrameName(STAR);
        // Sparks made so far still play, and the batch is still removed below.
        if (!spark)
            break;
        const float angle = randomAngle();
        const float radians = angle * static_cast<float>(M_PI) / 180.0f;
        // A unit vector, so the constants below are plain distances. At 90 degrees it is (0, 1):
        // the spark starts at (0, 2) and moves 32 further to (0, 34).
        const engine::Point direction(std::cos(radians), std::sin(radians));
        spark->setRotation(angle);
        spark->setPosition(direction * BURST_START);
        // Fading, shrinking and moving run together for 0.2 s, so a spark vanishes just as it
        // reaches its farthest point.
        spark->runAction(engine::Spawn::create(engine::FadeOut::create(BURST_TIME),
                                               engine::ScaleTo::createWithScale(BURST_TIME, 0.0f),
                                               engine::MoveBy::create(BURST_TIME, direction * BURST_REACH), nullptr));
        batch->addChild(spark);
    }
    // The batch lives exactly as long as its sparks and takes them along when it goes, which is
    // why they carry no removal step of their own.
    batch->runAction(
        engine::Sequence::create(engine::DelayTime::create(BURST_TIME), engine::RemoveSelf::create(), nullptr));
}

void PlayEffects::sendBonusStar(const engine::Point& piece)
{
    // Runs the other way from a score star, from the moves number to the piece, and takes 0.5 s
    // whatever the distance.
    flyStar(_movesNumber->getPosition(),
            engine::EaseBackIn::create(engine::MoveTo::create(STAR_FLIGHT, fromBoard(piece))), nullptr);
}

void PlayEffects::sendMergeStar(const engine::Point& piece, const engine::Point& special)
{
    // Both ends are board points. The easing draws back a little at the start and overshoots at
    // the end.
    flyStar(fromBoard(piece), engine::EaseBackInOut::create(engine::MoveTo::create(STAR_FLIGHT, fromBoard(special))),
            nullptr);
}

void PlayEffects::strikeThunder(const engine::Point& cell)
{
    engine::Sprite* bolt = addSprite("ef_thunder0.png", fromBoard(cell));
    if (!bolt)
        return;
    bolt->setColor(THUNDER_COLOUR);
    // Four frames of 0.01 s make a pass of 0.04 s, far shorter than the 1 s fade. The two actions
    // run side by side, and the removal after the fade ends the animation as well.
    bolt->runAction(createAnimate(-1, THUNDER_FRAME_DELAY, numberedFrames("ef_thunder", 4)));
    bolt->runAction(engine::Sequence::create(engine::FadeOut::create(THUNDER_FADE), engine::RemoveSelf::create(),
                                             nullptr));
}

void PlayEffects::strikeStorm(const engine::Point& cell)
{
    strikeAnimated("ef_storm", cell);
}

void PlayEffects::strikeFire(const engine::Point& cell)
{
    strikeAnimated("ef_fire", cell);
}

void PlayEffects::popText(const char* ansiText)
{
    engine::Label* label = createKanaLabel(ansiText);
    if (!label)
        return;
    label->setPosition(VisibleArea().centre());
    // Begins at nothing, so that ScaleTo has something to grow from 0 to 1.
    label->setScale(0.0f);
    _layer->addChildWithZOrder(label, TEXT_Z);
    // On screen for 0.2 + 0.8 + 0.2 = 1.2 s in all.
    label->runAction(engine::Sequence::create(engine::ScaleTo::createWithScale(0.2f, 1.0f),
                                              engine::DelayTime::create(0.8f), engine::FadeTo::create(0.2f, 0),
                                              engine::RemoveSelf::create(), nullptr));
}

float PlayEffects::randomAngle()
{
    return randomReal(0.0f, 1.0f) * 360.0f;
}

engine::Sprite* PlayEffects::addSprite(const std::string& frameName, const engine::Point& at) const
{
    // Callers have to check for null before they add colour, rotation or actions.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite)
        ENGINE_FAIL(nullptr, "no frame '%s'", frameName.c_str());
    sprite->setPosition(at);
    _layer->addChildWithZOrder(sprite, EFFECT_Z);
    return sprite;
}

engine::Point PlayEffects::fromBoard(const engine::Point& boardPoint) const
{
    // The result is a world position but is used as a position inside the layer. The two agree
    // only while the layer sits unscaled at the world origin.
    return _board->convertToWorldSpace(boardPoint);
}

void PlayEffects::strikeAnimated(const std::string& prefix, const engine::Point& cell)
{
    engine::Sprite* sprite = addSprite(prefix + "0.png", fromBoard(cell));
    if (!sprite)
        return;
    // Whole degrees here, where randomAngle also gives fractions.
    sprite->setRotation(static_cast<float>(randomInt(0, 360)));
    animateOnceThenRemove(sprite, prefix);
}

engine::Sprite* PlayEffects::flyStar(const engine::Point& from, engine::FiniteTimeAction* move,
                                     engine::FiniteTimeAction* then) const
{
    engine::Sprite* star = addSprite(STAR, from);
    if (!star)
        return nullptr;
    star->setRotation(randomAngle());
    // A null ends the argument list of Sequence::create. Passing an empty step in the middle would
    // cut off RemoveSelf and leave the star on screen, hence the two separate calls.
    if (then)
        star->runAction(engine::Sequence::create(move, then, engine::RemoveSelf::create(), nullptr));
    else
        star->runAction(engine::Sequence::create(move, engine::RemoveSelf::create(), nullptr));
    return star;
}
