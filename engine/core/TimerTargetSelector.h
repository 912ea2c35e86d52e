#pragma once
/// A timer that calls a member function of its target.
///
/// The target is identified by pointer and is not retained: it must unschedule
/// its timers before it is destroyed (the Scheduler's unscheduleAllForTarget).
///
/// Usage:
/// \code
/// scheduler->schedule(scheduleSelector(&Board::tick), board, 0.5f, REPEAT_FOREVER, 0.0f, false);
/// \endcode

#include "engine/core/Timer.h"

#include <type_traits>

namespace engine {

/// A member function of a Ref-derived target that takes the accumulated time.
using ScheduleSelector = void (Ref::*)(float);

/// The selector form of `method`, a member function of a class derived from Ref.
template <typename T>
ScheduleSelector scheduleSelector(void (T::*method)(float))
{
    static_assert(std::is_base_of_v<Ref, T>, "a selector's class must derive from Ref");
    return static_cast<ScheduleSelector>(method);
}

class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;

    /// Bind `selector` on `target` (not retained) for `scheduler` (not retained).
    /// Fails with a log line when any of the three is null.
    [[nodiscard]] bool initWithSelector(Scheduler* scheduler, Ref* target, ScheduleSelector selector,
                                        float interval, unsigned int repeat, float delay);

    /// Call the selector on the target with the accumulated time.
    void trigger() override;

    /// Remove this very timer from its Scheduler; a timer that is no longer
    /// scheduled, or was replaced by a new one for the same selector, is left alone.
    void cancel() override;

    ScheduleSelector getSelector() const { return _selector; }
    Ref* getTarget() const { return _target; }

private:
    Ref* _target = nullptr;
    ScheduleSelector _selector = nullptr;
};

} // namespace engine
