/*
 * Plays an animation's frames on a sprite over the action's duration. initWithAnimation works out
 * when each frame starts as a fraction of one loop, startWithTarget rewinds the counters, and
 * update turns overall progress into progress within the loop and shows the frames that are due.
 * _nextFrame and _executedLoops carry the position from one update to the next.
 */
#include "engine/nodes/Animate.h"

#include "engine/base/Fail.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/AnimationFrame.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"

#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    return createWith("Animate::create", new Animate(),
                      [&](Animate* action) { return action->initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation)
        ENGINE_FAIL(false, "no animation");
    // The action spans all loops: an animation of 0.5 seconds with 3 loops lasts 1.5 seconds.
    if (!ActionInterval::initWithDuration(animation->getDuration() * float(animation->getLoops())))
        return false;
    _nextFrame = 0;
    _animation.reset(animation);
    _startFrame.reset();
    _executedLoops = 0;
    // NOTE: each start is its share of the delay units, not of the loop's
    // seconds, so that a zero delay per unit still steps through the frames.
    const float totalUnits = animation->getTotalDelayUnits();
    float accumulated = 0.0f;
    _splitTimes.clear();
    _splitTimes.reserve(animation->getFrames().size());
    for (const AnimationFrame* frame : animation->getFrames()) {
        // Pushed before the frame's own units are added, so it marks the start: units 1, 2, 1 of a
        // total of 4 give 0, 0.25 and 0.75.
        _splitTimes.push_back(totalUnits > 0.0f ? accumulated / totalUnits : 0.0f);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startFrame.reset();
    auto* sprite = dynamic_cast<Sprite*>(target);
    // Remembered only if the frame is to be put back, for stop to use.
    if (sprite && _animation->getRestoreOriginalFrame())
        _startFrame.reset(sprite->getSpriteFrame());
    _executedLoops = 0;
    _nextFrame = 0;
}

void Animate::update(float time)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite)
        return;
    // At 1 the time is left alone, as wrapping it would give 0; the remaining frames then come due
    // and the last one stays.
    if (time < 1.0f) {
        const float loopsDone = time * float(_animation->getLoops());
        // With 2 loops, time 0.6 gives 1.2 loops done: the second loop begins, frames restart at 0
        // and the time within the loop becomes 0.2.
        if (static_cast<unsigned int>(loopsDone) > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        time = std::fmod(loopsDone, 1.0f);
    }
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    // A long step may pass several frames; each is set in turn and the latest one due remains.
    for (; _nextFrame < frames.size() && _splitTimes[_nextFrame] <= time; ++_nextFrame)
        sprite->setSpriteFrame(frames.at(_nextFrame)->getSpriteFrame());
}

void Animate::stop()
{
    if (auto* sprite = dynamic_cast<Sprite*>(_target); sprite && _animation->getRestoreOriginalFrame())
        sprite->setSpriteFrame(_startFrame.get());
    ActionInterval::stop();
}

Animate* Animate::reverse()
{
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    // Counting from the size down to 1 keeps the unsigned index from wrapping, and an empty list
    // runs no pass.
    for (std::size_t i = frames.size(); i > 0; --i)
        reversed.pushBack(frames.at(i - 1)->clone());
    Animation* animation =
        Animation::createWithAnimationFrames(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!animation)
        return nullptr;
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

Animate* Animate::clone() const
{
    return create(_animation->clone());
}

} // namespace engine
