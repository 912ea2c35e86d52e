/*
 * Advances a timer by frame time, firing at most once per `update`. The first call only starts the
 * clock, which -1 marks as not started. After that, an endless timer with no pending delay is
 * handled in `update`; the others go through `stepCounted`.
 */
#include "engine/core/Timer.h"

namespace engine {

void Timer::setupTimer(Scheduler* scheduler, float interval, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _elapsed = -1.0f;
    _interval = interval;
    _repeat = repeat;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _runForever = repeat == REPEAT_FOREVER;
    _timesExecuted = 0;
}

void Timer::setInterval(float interval)
{
    if (interval == _interval)
        return;
    _interval = interval;
}

void Timer::update(float dt)
{
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }
    if (_runForever && !_useDelay) {
        _elapsed += dt;
        if (_elapsed >= _interval) {
            trigger();
            // Whatever lies beyond the interval is dropped: no catching up.
            _elapsed = 0.0f;
        }
        return;
    }
    stepCounted(dt);
}

void Timer::stepCounted(float dt)
{
    _elapsed += dt;
    if (_useDelay) {
        if (_elapsed >= _delay) {
            trigger();
            // The time past the delay already counts towards the first interval.
            _elapsed -= _delay;
            _useDelay = false;
            ++_timesExecuted;
        }
    } else if (_elapsed >= _interval) {
        trigger();
        _elapsed = 0.0f;
        ++_timesExecuted;
    }
    // The first firing counts too: with `_repeat` 2, the third one makes 3 > 2 and ends the timer.
    if (!_runForever && _timesExecuted > _repeat)
        cancel();
}

} // namespace engine
