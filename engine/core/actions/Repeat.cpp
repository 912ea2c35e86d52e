#include "engine/core/actions/Repeat.h"

#include "engine/core/actions/ActionInstant.h"

#include <algorithm>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    return createWith("Repeat::create", new Repeat(),
                      [&](Repeat* repeat) { return repeat->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action)
        return false;
    if (!initWithDuration(action->getDuration() * static_cast<float>(times)))
        return false;
    // NOTE: an instant inner action runs `times` times too, not one time
    // fewer: Repeat(CallFunc, 3) calls it three times, the count asked for.
    _times = times;
    _total = 0;
    _innerIsInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _innerAction.reset(action);
    return true;
}

void Repeat::startWithTarget(Node* target)
{
    _total = 0;
    ActionInterval::startWithTarget(target);
    if (_times > 0)
        _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    if (_total < _times)
        _innerAction->stop();
    ActionInterval::stop();
}

// NOTE: loop ends come from the loop count rather than from summing each
// loop's share: a float sum drifts, and a loop boundary that lands a hair past
// 1 would leave the last loop unfinished while the Repeat reports done.
float Repeat::loopEnd(unsigned int loop) const
{
    if (loop + 1 >= _times)
        return 1.0f;
    return static_cast<float>(loop + 1) / static_cast<float>(_times);
}

void Repeat::finishLoop()
{
    _innerAction->update(1.0f);
    _innerAction->stop();
    ++_total;
    if (_total < _times)
        _innerAction->startWithTarget(_target);
}

void Repeat::update(float time)
{
    while (_total < _times && time >= loopEnd(_total))
        finishLoop();
    // An instant action has nothing to show between the ends of its loops.
    if (_total >= _times || _innerIsInstant)
        return;
    const float loopProgress = time * static_cast<float>(_times) - static_cast<float>(_total);
    _innerAction->update(std::clamp(loopProgress, 0.0f, 1.0f));
}

bool Repeat::isDone() const
{
    return _total == _times;
}

Repeat* Repeat::reverse()
{
    FiniteTimeAction* inner = _innerAction->reverse();
    return inner ? create(inner, _times) : nullptr;
}

Repeat* Repeat::clone() const
{
    return create(_innerAction->clone(), _times);
}

} // namespace engine
