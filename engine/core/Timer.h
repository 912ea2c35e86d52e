#pragma once
/// The clock of one interval callback: counts the time a Scheduler gives it and
/// fires its callback when the delay, then each interval, has accumulated.
///
/// A timer does not start counting in the step in which it was scheduled: its
/// first step only starts the clock. The callback receives the accumulated
/// time, not the step's delta, and a timer fires at most once per step, so a
/// long step never makes it catch up. A timer with repeat n fires n + 1 times
/// and then cancels itself; REPEAT_FOREVER never ends.

#include "engine/base/Ref.h"

namespace engine {

class Scheduler;

/// The repeat count that means "fire until unscheduled".
constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;

class Timer : public Ref {
public:
    /// Fire the callback with the accumulated time.
    virtual void trigger() = 0;

    /// Remove this timer from its owning Scheduler.
    virtual void cancel() = 0;

    /// Advance by `dt` seconds; triggers and cancels as the counts require.
    void update(float dt);

    /// The Scheduler that runs this timer (not retained).
    Scheduler* getScheduler() const { return _scheduler; }

    /// Seconds between two firings.
    float getInterval() const { return _interval; }
    void setInterval(float interval);

    /// Seconds counted since the clock started or last fired; -1 before the first step.
    float getElapsed() const { return _elapsed; }

    unsigned int getRepeat() const { return _repeat; }
    float getDelay() const { return _delay; }
    unsigned int getTimesExecuted() const { return _timesExecuted; }
    bool isRunForever() const { return _runForever; }

protected:
    Timer() = default;

    /// Set the counts for a fresh schedule; the clock starts at the next step.
    void setupTimer(Scheduler* scheduler, float interval, unsigned int repeat, float delay);

private:
    /// Fire after the delay or the interval, count it and cancel after the last repeat.
    void stepCounted(float dt);

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
};

} // namespace engine
