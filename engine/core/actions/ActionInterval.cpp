/*
 * Turns frame times into progress from 0 to 1 and hands it to `update`.
 */
#include "engine/core/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>

namespace engine {

bool ActionInterval::initWithDuration(float duration)
{
    // Keeps the duration above the starting `_elapsed` of 0, so a zero-length action is not done
    // before its first step.
    _duration = duration == 0.0f ? FLT_EPSILON : duration;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt)
{
    // The first step ignores `dt` and applies progress 0: with duration 0.5, steps of 0.1 give 0,
    // 0.2, 0.4.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    const float progress = _elapsed / std::max(_duration, FLT_EPSILON);
    // Written so that NaN ends the action instead of reaching update.
    if (!(progress < 1.0f))
        update(1.0f);
    else if (!(progress > 0.0f))
        update(0.0f);
    else
        update(progress);
}

} // namespace engine
