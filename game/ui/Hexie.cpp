/*
 * Plays one of four frame animations on a sprite, chosen by a stored state, over a smoke emitter
 * that runs as a child. `setState` is the one way in: it clears the running actions, and a start
 * method then shows a first frame and queues new ones. The attack is the one state that ends
 * itself, by calling `setState` again from its last action.
 */
#include "game/ui/Hexie.h"

#include "engine/base/Color4F.h"
#include "engine/base/CreateWith.h"
#include "engine/base/StringFormat.h"
#include "engine/core/actions/ActionEase.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/Sequence.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/ParticleSmoke.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "game/GameHelpers.h"

#include <string>
#include <vector>

namespace {

constexpr int FOREVER = -1;
constexpr float FRAME_DELAY = 0.1f;
constexpr float ATTACK_FRAME_DELAY = 0.075f;
constexpr float ATTACK_PAUSE = 0.5f;
constexpr float BOB_PAUSE = 0.6f;
constexpr float BOB_HALF = 0.4f;
constexpr float BOB_HEIGHT = 10.0f;
constexpr int SMOKE_PARTICLES = 50;

/// "cocoaNN.png" for `from` to `to`, either way round.
std::vector<std::string> frames(int from, int to)
{
    std::vector<std::string> names;
    const int step = from <= to ? 1 : -1;
    // The end test is "not equal to one past `to`" because the loop may count down as well as up:
    // 22 to 17 stops when `i` reaches 16.
    for (int i = from; i != to + step; i += step)
        names.push_back(engine::formatString("cocoa%02d.png", i));
    return names;
}

/// `first` to `last` and back again, without repeating either end, for an
/// animation that loops smoothly.
std::vector<std::string> framesThereAndBack(int first, int last)
{
    std::vector<std::string> names = frames(first, last);
    // For 16 to 23 this adds 22 down to 17, making 14 frames a cycle. The range needs at least
    // three frames: with two, the way back would count upwards and repeat both ends.
    const std::vector<std::string> back = frames(last - 1, first + 1);
    names.insert(names.end(), back.begin(), back.end());
    return names;
}

} // namespace

Hexie* Hexie::create()
{
    return engine::createWith("Hexie::create", new Hexie(), [](Hexie* hexie) { return hexie->init(); });
}

bool Hexie::init()
{
    if (!initWithSpriteFrameName("cocoa00.png"))
        return false;
    setBaseState(engine::Point(0, 0));
    // Has to follow `setBaseState`, which switches the flag on.
    setBaseEnabled(false);
    setState(IDLE);
    addSmoke();
    return true;
}

void Hexie::setState(int state)
{
    // Affects this node's actions alone; the smoke is a child and keeps going through a change of
    // state.
    stopAllActions();
    switch (state) {
    case IDLE: startIdle(); break;
    case ATTACK: startAttack(); break;
    case FLOATING: startFloating(); break;
    case LOOP: startLoop(); break;
    default: break;
    }
    // The start methods merely queue actions, so the attack's return to idle runs later and is not
    // overwritten here.
    state_ = state;
}

void Hexie::startIdle()
{
    ::setSpriteFrameByName(this, "cocoa00.png");
    runAction(createAnimate(FOREVER, FRAME_DELAY, frames(0, 7)));
}

void Hexie::startAttack()
{
    ::setSpriteFrameByName(this, "cocoa15.png");
    // Eight frames of 0.075 s take 0.6 s, and the pause brings the attack to 1.1 s. Returning
    // through `setState` keeps `state_` in line with what is shown.
    runAction(engine::Sequence::create(createAnimate(1, ATTACK_FRAME_DELAY, frames(8, 15)),
                                       engine::DelayTime::create(ATTACK_PAUSE),
                                       engine::CallFunc::create([this] { setState(IDLE); })));
}

void Hexie::startFloating()
{
    ::setSpriteFrameByName(this, "cocoa16.png");
    // Runs beside the bob below as a separate action. Its 14 frames of 0.1 s last 1.4 s, the same
    // as the bob's 0.6 + 0.4 + 0.4, so the two stay in step; a change to one timing needs a
    // matching change to the other.
    runAction(createAnimate(FOREVER, FRAME_DELAY, framesThereAndBack(16, 23)));
    // Relative moves: wherever she was when she started floating stays the
    // bottom of the bob.
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(BOB_PAUSE),
        engine::EaseSineOut::create(engine::MoveBy::create(BOB_HALF, engine::Point(0, BOB_HEIGHT))),
        engine::EaseSineIn::create(engine::MoveBy::create(BOB_HALF, engine::Point(0, -BOB_HEIGHT))))));
}

void Hexie::startLoop()
{
    ::setSpriteFrameByName(this, "cocoa24.png");
    runAction(createAnimate(FOREVER, FRAME_DELAY, framesThereAndBack(24, 31)));
}

void Hexie::addSmoke()
{
    engine::ParticleSmoke* smoke = engine::ParticleSmoke::createWithTotalParticles(SMOKE_PARTICLES);
    if (!smoke)
        return;
    const engine::Size size = getContentSize();
    // A child's position counts from the lower left corner of the parent's content box, so this is
    // the middle of the current frame, lowered by 32.
    smoke->setPosition(engine::Point(size.width * 0.5f, size.height * 0.5f - 32.0f));
    smoke->setAngleVar(30.0f);
    smoke->setSpeed(15.0f);
    smoke->setStartSize(16.0f);
    smoke->setStartColor(engine::Color4F(0.5f, 0.5f, 0.5f, 0.25f));
    // Each colour channel starts between 0.25 and 0.75, while alpha has no variance and starts at
    // 0.25.
    smoke->setStartColorVar(engine::Color4F(0.25f, 0.25f, 0.25f, 0.0f));
    smoke->setBlendFunc(engine::BlendFunc::ADDITIVE);
    // Filtering belongs to the texture, so whatever else draws from the same texture loses its
    // smoothing too.
    if (engine::Texture2D* texture = smoke->getTexture())
        texture->setAliasTexParameters();
    addChildWithZOrder(smoke, -1);
}
