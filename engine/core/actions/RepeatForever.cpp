/*
 * Drives one inner action from its own step, handing start and stop through to it and restarting
 * it within the same step whenever a run ends. isDone stays false, so the loop ends only when
 * something outside stops or removes it.
 */
#include "engine/core/actions/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createWith("RepeatForever::create", new RepeatForever(),
                      [&](RepeatForever* repeat) { return repeat->initWithAction(action); });
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    // The null test comes first because the duration is read from the action next.
    if (!action)
        return false;
    if (!initWithDuration(action->getDuration()))
        return false;
    _innerAction.reset(action);
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::stop()
{
    _innerAction->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    if (!_innerAction->isDone())
        return;
    // Read before the restart begins a new run: an inner action of 2 s that has reached 2.1 s
    // leaves 0.1 s.
    const float overshoot = _innerAction->getElapsed() - _innerAction->getDuration();
    _innerAction->startWithTarget(_target);
    // The restart's first step shows progress 0; the second spends the overshoot.
    _innerAction->step(0.0f);
    _innerAction->step(overshoot);
}

bool RepeatForever::isDone() const
{
    return false;
}

RepeatForever* RepeatForever::reverse()
{
    ActionInterval* inner = _innerAction->reverse();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::clone() const
{
    return create(_innerAction->clone());
}

} // namespace engine
