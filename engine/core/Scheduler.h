#pragma once
/// Drives everything that happens over time, once per frame.
///
/// `update` runs, in this order: the per-frame callbacks of all targets by
/// ascending priority (equal priorities in scheduling order), the interval
/// timers of all targets in the order the targets were first scheduled, and
/// the functions other threads queued with `runOnMainThread`.
///
/// Targets are identified by pointer and are not retained. A target must
/// unschedule everything (`unscheduleAllForTarget`) before it is destroyed;
/// doing so is safe at any moment, even from inside a callback of the running
/// pass, and a later object at the same address starts with nothing.
///
/// Everything but `runOnMainThread` is for the main thread only.
///
/// Usage:
/// \code
/// scheduler->schedulePerFrameUpdate([board](float dt) { board->update(dt); }, board, 0, false);
/// scheduler->schedule(scheduleSelector(&Board::blink), board, 0.5f, 2, 1.0f, false); // 3 calls
/// scheduler->runOnMainThread([] { Director::getInstance()->resume(); });            // any thread
/// \endcode

#include "engine/base/Ref.h"
#include "engine/core/TimerTargetSelector.h"
#include "engine/render/TickScheduler.h"

#include <climits>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

struct UpdateEntry;
struct UpdateHashElement;
struct TimerHashElement;

class Scheduler : public Ref, public TickScheduler {
public:
    /// The priority of the action manager's entry, which runs before all others.
    static constexpr int systemPriority = INT_MIN;

    /// An empty Scheduler with time scale 1; the creator owns its one reference.
    Scheduler();

    /// Unschedules everything.
    ~Scheduler() override;

    /// Factor applied to every delta time given to `update`.
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale);

    /// Give `target` (not retained) a per-frame `callback` at `priority`.
    /// A target has at most one entry: when it already has one, that entry is
    /// kept as it is (priority, callback and paused flag) and only revived if it
    /// was unscheduled during the running pass. An empty callback is refused.
    void schedulePerFrameUpdate(std::function<void(float)> callback, Ref* target, int priority, bool paused);

    /// Remove the target's per-frame entry; during the pass it is only marked
    /// and freed at the end of the pass.
    void unschedulePerFrameUpdate(Ref* target);

    /// Add a timer calling `selector` on `target` (not retained) every `interval`
    /// seconds, `repeat` + 1 times (REPEAT_FOREVER: until unscheduled), the first
    /// time after `delay` seconds when it is above 0. `paused` applies only when
    /// the target has no timers yet. When the selector is already scheduled for
    /// the target, only its interval changes.
    void schedule(ScheduleSelector selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);

    /// `schedule` with REPEAT_FOREVER and no delay.
    void scheduleRepeatForever(ScheduleSelector selector, Ref* target, float interval, bool paused);

    /// Remove the timer of `selector` for `target`; a timer removing itself
    /// from its own callback finishes that call normally.
    void unschedule(ScheduleSelector selector, Ref* target);

    /// Remove all timers of `target`, then its per-frame entry.
    void unscheduleAllForTarget(Ref* target);

    /// Remove every timer (with the per-frame entries of the targets that had
    /// timers) and every per-frame entry of priority `minPriority` or above.
    void unscheduleAllFromPriority(int minPriority);

    /// Remove everything, the system-priority entry included.
    void unscheduleAll();

    /// A timer of interval 0 for `tick` on `target`, holding a reference to
    /// this scheduler until `stopTicks`.
    void startTicks(Tick tick, Ref* target) override;
    void stopTicks(Tick tick, Ref* target) override;

    /// Stop the target's timers and per-frame entry where they exist; their
    /// elapsed time is kept. Nothing is created for a target without them.
    void pauseTarget(Ref* target);

    /// Let the target's timers and per-frame entry run again.
    void resumeTarget(Ref* target);

    /// Queue `function` to run on the main thread at the end of the next pass.
    /// Safe from any thread; an empty function is refused.
    void runOnMainThread(std::function<void()> function);

    /// Run, in queue order, the functions queued so far. `update` calls it last;
    /// a paused Director, which skips `update`, calls it alone so that queued
    /// work (such as a request to resume) still runs. Functions queued while
    /// these run wait for the next call.
    void runQueuedFunctions();

    /// The frame pass for a delta time of `dt` seconds.
    void update(float dt);

private:
    friend class TimerTargetSelector;

    /// Remove `timer`, if it is still among the timers of `target`.
    void cancelTimer(Ref* target, Timer* timer);

    UpdateHashElement* findUpdate(Ref* target) const;
    TimerHashElement* findTimers(Ref* target) const;
    UpdateEntry** listFor(int priority);

    void addUpdateEntry(std::function<void(float)> callback, Ref* target, int priority, bool paused);
    void removeUpdateEntry(UpdateEntry* entry);
    void unscheduleEntry(UpdateEntry* entry);
    void forgetStaleUpdate(UpdateHashElement* element);
    void unscheduleEntriesFrom(UpdateEntry* list, int minPriority);

    TimerHashElement* timerElementFor(Ref* target, bool paused);
    void removeTimerAt(TimerHashElement* element, int index);
    void removeAllTimers(TimerHashElement* element);
    void releaseTimerElement(TimerHashElement* element);
    void removeTimerElementUnlessCurrent(TimerHashElement* element);

    void runUpdateList(UpdateEntry* list, float dt);
    void runTimers(TimerHashElement* element, float dt);
    void runTimerPass(float dt);
    void purgeMarkedEntries();

    float _timeScale = 1.0f;
    UpdateEntry* _updatesNegList = nullptr;
    UpdateEntry* _updates0List = nullptr;
    UpdateEntry* _updatesPosList = nullptr;
    UpdateHashElement* _hashForUpdates = nullptr;
    TimerHashElement* _hashForTimers = nullptr;
    TimerHashElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
};

} // namespace engine
