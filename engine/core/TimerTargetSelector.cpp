#include "engine/core/TimerTargetSelector.h"

#include "engine/base/Fail.h"
#include "engine/core/Scheduler.h"

namespace engine {

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, Ref* target, ScheduleSelector selector,
                                           float interval, unsigned int repeat, float delay)
{
    if (!scheduler || !target || !selector)
        ENGINE_FAIL(false, "a timer needs a scheduler, a target and a selector; it has no %s",
                    !scheduler ? "scheduler" : !target ? "target" : "selector");
    _target = target;
    _selector = selector;
    setupTimer(scheduler, interval, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger()
{
    if (_target && _selector)
        (_target->*_selector)(getElapsed());
}

void TimerTargetSelector::cancel()
{
    // By identity, not by selector: a last call that unscheduled this timer and
    // scheduled the selector afresh must keep the new timer.
    if (getScheduler())
        getScheduler()->cancelTimer(_target, this);
}

} // namespace engine
