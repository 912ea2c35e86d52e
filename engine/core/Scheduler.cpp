/*
 * Runs two kinds of scheduled work from `update`: per-frame callbacks, kept in three lists by the
 * sign of their priority, and timers, grouped by target. A hash for each kind leads from the
 * target's pointer to its work. Callbacks may add or remove work during a pass, so removal is put
 * off where the walk still needs the memory: entries are marked and purged after the timers, the
 * running timer gets an extra reference, and the current target's element is freed by the pass
 * itself. Queued functions come last, when removals take effect at once again; their queue is the
 * only state the mutex guards.
 */
#include "engine/core/Scheduler.h"

#include "engine/base/Fail.h"
#include "engine/base/RefArray.h"
#include "engine/base/RefPtr.h"

#include <uthash.h>
#include <utlist.h>

#include <utility>

namespace engine {

// A per-frame entry, a node of one of the three priority lists.
struct UpdateEntry {
    UpdateEntry* prev = nullptr;
    UpdateEntry* next = nullptr;
    std::function<void(float)> callback;
    Ref* target = nullptr;
    int priority = 0;
    bool paused = false;
    // Set instead of unlinking while a pass runs. The walk skips a marked entry, and
    // `schedulePerFrameUpdate` may still clear the mark before the purge.
    bool markedForDeletion = false;
};

// Finds a target's per-frame entry. The object id tells a target apart from a
// later object built at the same address after the first one was destroyed.
struct UpdateHashElement {
    // Can outlive this element: `forgetStaleUpdate` deletes the element at once, while the entry
    // may have to wait for the purge.
    UpdateEntry* entry = nullptr;
    Ref* target = nullptr;
    unsigned int targetObjectId = 0;
    UT_hash_handle hh;
};

// The timers of one target, in scheduling order.
struct TimerHashElement {
    RefArray* timers = nullptr;
    Ref* target = nullptr;
    unsigned int targetObjectId = 0;
    int timerIndex = 0;
    Timer* currentTimer = nullptr;
    // True once a removal has retained the running timer. It prevents a second retain and tells
    // `runTimers` that it owes a release.
    bool currentTimerSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {
constexpr int INITIAL_TIMER_CAPACITY = 10;
constexpr size_t INITIAL_QUEUE_CAPACITY = 30;
} // namespace

Scheduler::Scheduler()
{
    _functionsToPerform.reserve(INITIAL_QUEUE_CAPACITY);
}

Scheduler::~Scheduler()
{
    unscheduleAll();
}

void Scheduler::setTimeScale(float timeScale)
{
    if (timeScale == _timeScale)
        return;
    _timeScale = timeScale;
}

// ---- look-ups

UpdateHashElement* Scheduler::findUpdate(Ref* target) const
{
    UpdateHashElement* element = nullptr;
    // The key is the pointer's value, so a hit may stem from an earlier object at that address;
    // `schedulePerFrameUpdate` compares object ids for this reason.
    HASH_FIND_PTR(_hashForUpdates, &target, element);
    return element;
}

TimerHashElement* Scheduler::findTimers(Ref* target) const
{
    TimerHashElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    return element;
}

// Returns the address of the head, not the head, because adding or deleting an entry may have to
// replace it.
UpdateEntry** Scheduler::listFor(int priority)
{
    if (priority < 0)
        return &_updatesNegList;
    return priority == 0 ? &_updates0List : &_updatesPosList;
}

// ---- per-frame entries

void Scheduler::schedulePerFrameUpdate(std::function<void(float)> callback, Ref* target, int priority, bool paused)
{
    if (!target)
        return;
    if (!callback)
        ENGINE_FAIL_VOID("refused an empty per-frame callback");
    if (UpdateHashElement* element = findUpdate(target)) {
        if (element->targetObjectId == target->getObjectId()) {
            // Saves an entry that was unscheduled earlier in the running pass, as long as this
            // happens before `purgeMarkedEntries`.
            element->entry->markedForDeletion = false;
            return;
        }
        forgetStaleUpdate(element);
    }
    addUpdateEntry(std::move(callback), target, priority, paused);
}

void Scheduler::addUpdateEntry(std::function<void(float)> callback, Ref* target, int priority, bool paused)
{
    auto* entry = new UpdateEntry();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    UpdateEntry** list = listFor(priority);
    UpdateEntry* before = nullptr;
    // Entries of priority 0 are all equal and simply go to the tail. In the other lists, adding 5
    // to 1, 5, 8 stops at 8 and gives 1, 5, 5, 8.
    if (priority != 0) {
        // Before the first greater priority, so that equal ones keep scheduling order.
        for (UpdateEntry* it = *list; it && !before; it = it->next) {
            if (it->priority > priority)
                before = it;
        }
    }
    if (before)
        DL_PREPEND_ELEM(*list, before, entry);
    else
        DL_APPEND(*list, entry);

    auto* element = new UpdateHashElement();
    element->entry = entry;
    element->target = target;
    element->targetObjectId = target->getObjectId();
    HASH_ADD_PTR(_hashForUpdates, target, element);
}

void Scheduler::removeUpdateEntry(UpdateEntry* entry)
{
    // The list is derived from the priority again, so an entry's priority must not change while it
    // is linked.
    DL_DELETE(*listFor(entry->priority), entry);
    UpdateHashElement* element = findUpdate(entry->target);
    // A stale entry has already lost its hash element, perhaps to a new object's.
    if (element && element->entry == entry) {
        HASH_DEL(_hashForUpdates, element);
        delete element;
    }
    delete entry;
}

// Deleting an entry also destroys its `callback`, which may be the very function that is asking
// for the removal.
void Scheduler::unscheduleEntry(UpdateEntry* entry)
{
    // The walk holds the successor of the running entry, so nothing is unlinked under it.
    if (_updateHashLocked)
        entry->markedForDeletion = true;
    else
        removeUpdateEntry(entry);
}

void Scheduler::forgetStaleUpdate(UpdateHashElement* element)
{
    UpdateEntry* entry = element->entry;
    // Frees the address in the hash first, so that the new object can add its own element while
    // the old entry may still sit in a list.
    HASH_DEL(_hashForUpdates, element);
    delete element;
    unscheduleEntry(entry);
}

void Scheduler::unschedulePerFrameUpdate(Ref* target)
{
    if (!target)
        return;
    if (UpdateHashElement* element = findUpdate(target))
        unscheduleEntry(element->entry);
}

void Scheduler::unscheduleEntriesFrom(UpdateEntry* list, int minPriority)
{
    UpdateEntry* entry = nullptr;
    UpdateEntry* next = nullptr;
    // The successor is saved before the body runs, since outside a pass `unscheduleEntry` deletes
    // the entry immediately.
    DL_FOREACH_SAFE(list, entry, next) {
        // By entry, not by target: a stale entry's target may name a newer object's entry.
        if (entry->priority >= minPriority)
            unscheduleEntry(entry);
    }
}

// ---- timers

TimerHashElement* Scheduler::timerElementFor(Ref* target, bool paused)
{
    TimerHashElement* element = findTimers(target);
    if (element && element->targetObjectId != target->getObjectId()) {
        // Left by a destroyed object at this address: this target starts afresh.
        removeAllTimers(element);
        // The emptied element is reused where it stands in the hash, so the new target inherits
        // the old one's turn in the timer pass.
        element->paused = paused;
        element->targetObjectId = target->getObjectId();
    }
    if (element)
        return element;
    RefArray* timers = refArrayNew(INITIAL_TIMER_CAPACITY);
    if (!timers)
        ENGINE_FAIL(nullptr, "out of memory for %d timers of a target", INITIAL_TIMER_CAPACITY);
    element = new TimerHashElement();
    element->timers = timers;
    element->target = target;
    element->targetObjectId = target->getObjectId();
    element->paused = paused;
    HASH_ADD_PTR(_hashForTimers, target, element);
    return element;
}

void Scheduler::schedule(ScheduleSelector selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    if (!selector || !target)
        return;
    TimerHashElement* element = timerElementFor(target, paused);
    if (!element)
        return;
    for (int i = 0; i < element->timers->num; ++i) {
        // The cast holds because this method alone appends to the array, and it appends nothing
        // but TimerTargetSelector objects.
        auto* timer = static_cast<TimerTargetSelector*>(element->timers->arr[i]);
        if (timer->getSelector() == selector) {
            // The elapsed time is kept. A timer without a pending delay that has run 0.4 of 1.0
            // seconds fires on its next step if the interval becomes 0.3.
            timer->setInterval(interval);
            return;
        }
    }
    // The array holds the only reference once this handle goes.
    auto timer = RefPtr<TimerTargetSelector>::adopt(new TimerTargetSelector());
    // Only a timer that initialised successfully is stored; otherwise the handle lets go of it on
    // return.
    if (timer->initWithSelector(this, target, selector, interval, repeat, delay))
        refArrayAppend(element->timers, timer.get());
}

void Scheduler::scheduleRepeatForever(ScheduleSelector selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::releaseTimerElement(TimerHashElement* element)
{
    // Must come before the delete, as the links of the hash live inside the element.
    HASH_DEL(_hashForTimers, element);
    refArrayFree(&element->timers);
    delete element;
}

void Scheduler::removeTimerElementUnlessCurrent(TimerHashElement* element)
{
    // The timer pass still walks the current element; it frees it once done.
    if (element == _currentTarget)
        _currentTargetSalvaged = true;
    else
        releaseTimerElement(element);
}

void Scheduler::removeTimerAt(TimerHashElement* element, int index)
{
    Ref* timer = element->timers->arr[index];
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        // The running timer outlives its own removal until its step returns.
        timer->retain();
        element->currentTimerSalvaged = true;
    }
    refArrayRemoveAt(element->timers, index, true);
    // Keeps the walk in `runTimers` from skipping a timer. If the timer at index 1 removes itself,
    // the next one slides down to 1; the index drops to 0 and the loop's increment brings it back
    // to 1. Removing index 0 leaves -1 for that moment.
    if (element->timerIndex >= index)
        --element->timerIndex;
    // This may free `element`, so nothing may touch it afterwards; `unschedule` returns right
    // after its call for the same reason.
    if (element->timers->num == 0)
        removeTimerElementUnlessCurrent(element);
}

void Scheduler::removeAllTimers(TimerHashElement* element)
{
    Timer* current = element->currentTimer;
    if (current && !element->currentTimerSalvaged && refArrayContains(element->timers, current)) {
        current->retain();
        element->currentTimerSalvaged = true;
    }
    refArrayRemoveAll(element->timers);
}

void Scheduler::unschedule(ScheduleSelector selector, Ref* target)
{
    if (!selector || !target)
        return;
    TimerHashElement* element = findTimers(target);
    if (!element)
        return;
    for (int i = 0; i < element->timers->num; ++i) {
        if (static_cast<TimerTargetSelector*>(element->timers->arr[i])->getSelector() == selector) {
            removeTimerAt(element, i);
            return;
        }
    }
}

void Scheduler::cancelTimer(Ref* target, Timer* timer)
{
    TimerHashElement* element = findTimers(target);
    if (!element)
        return;
    // Looks for the object, not its selector: if the timer's callback unscheduled it and scheduled
    // the same selector afresh, the new timer is left alone and the index is -1.
    int index = refArrayIndexOf(element->timers, timer);
    if (index != -1)
        removeTimerAt(element, index);
}

// ---- removing by target or priority

void Scheduler::unscheduleAllForTarget(Ref* target)
{
    if (!target)
        return;
    if (TimerHashElement* element = findTimers(target)) {
        removeAllTimers(element);
        removeTimerElementUnlessCurrent(element);
    }
    unschedulePerFrameUpdate(target);
}

void Scheduler::unscheduleAllFromPriority(int minPriority)
{
    TimerHashElement* element = nullptr;
    TimerHashElement* next = nullptr;
    // Timers carry no priority, so they go whatever `minPriority` is. The macro holds the next
    // element, which allows the visited one to be released.
    HASH_ITER(hh, _hashForTimers, element, next) {
        unscheduleAllForTarget(element->target);
    }
    // With `minPriority` 1 only the positive list is walked, with 0 the zero list as well, and
    // below 0 all three.
    if (minPriority < 0)
        unscheduleEntriesFrom(_updatesNegList, minPriority);
    if (minPriority <= 0)
        unscheduleEntriesFrom(_updates0List, minPriority);
    unscheduleEntriesFrom(_updatesPosList, minPriority);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllFromPriority(systemPriority);
}

// ---- pausing

void Scheduler::pauseTarget(Ref* target)
{
    if (!target)
        return;
    if (TimerHashElement* element = findTimers(target))
        element->paused = true;
    if (UpdateHashElement* element = findUpdate(target))
        element->entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target)
{
    if (!target)
        return;
    if (TimerHashElement* element = findTimers(target))
        element->paused = false;
    if (UpdateHashElement* element = findUpdate(target))
        element->entry->paused = false;
}

// ---- main-thread queue

void Scheduler::runOnMainThread(std::function<void()> function)
{
    if (!function)
        ENGINE_FAIL_VOID("refused an empty function for the main thread");
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

void Scheduler::runQueuedFunctions()
{
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        if (_functionsToPerform.empty())
            return;
        // Takes the whole batch without copying, which keeps the lock short and leaves an empty
        // queue for functions added while the batch runs.
        functions.swap(_functionsToPerform);
        _functionsToPerform.reserve(INITIAL_QUEUE_CAPACITY);
    }
    // Outside the lock, so that a function may queue more work.
    for (const auto& function : functions)
        function();
}

// ---- the frame pass

void Scheduler::runUpdateList(UpdateEntry* list, float dt)
{
    UpdateEntry* next = nullptr;
    for (UpdateEntry* entry = list; entry; entry = next) {
        // Read before the call, so an entry appended while the last one runs waits for the next
        // frame, whereas one appended earlier in the walk is still reached. The pointer stays
        // valid because no entry is deleted during a pass.
        next = entry->next;
        if (!entry->paused && !entry->markedForDeletion)
            entry->callback(dt);
    }
}

void Scheduler::runTimers(TimerHashElement* element, float dt)
{
    // The index is a member so that removals during a step can shift it.
    for (element->timerIndex = 0; element->timerIndex < element->timers->num; ++element->timerIndex) {
        auto* timer = static_cast<Timer*>(element->timers->arr[element->timerIndex]);
        element->currentTimer = timer;
        element->currentTimerSalvaged = false;
        timer->update(dt);
        // Pays back the retain made by `removeTimerAt` or `removeAllTimers`. The timer may be
        // destroyed here, after its `update` has returned.
        if (element->currentTimerSalvaged)
            timer->release();
        element->currentTimer = nullptr;
    }
}

void Scheduler::runTimerPass(float dt)
{
    TimerHashElement* element = _hashForTimers;
    while (element) {
        _currentTarget = element;
        _currentTargetSalvaged = false;
        // Tested once per target: a pause made by one of its timers takes effect for the others
        // from the next pass.
        if (!element->paused)
            runTimers(element, dt);
        // Taken after the timers ran: they may have removed the elements that followed.
        auto* next = static_cast<TimerHashElement*>(element->hh.next);
        // The count matters too: a callback may have removed all timers and then scheduled a new
        // one, and that element must live on.
        if (_currentTargetSalvaged && element->timers->num == 0)
            releaseTimerElement(element);
        element = next;
    }
}

void Scheduler::purgeMarkedEntries()
{
    // Walks copies of the three heads. `removeUpdateEntry` updates the members, and the saved
    // `next` carries the loop past a deleted head.
    for (UpdateEntry* list : {_updatesNegList, _updates0List, _updatesPosList}) {
        UpdateEntry* entry = nullptr;
        UpdateEntry* next = nullptr;
        DL_FOREACH_SAFE(list, entry, next) {
            if (entry->markedForDeletion)
                removeUpdateEntry(entry);
        }
    }
}

void Scheduler::update(float dt)
{
    _updateHashLocked = true;
    // Scaled once, in the local copy, so a time scale set by a callback applies from the next
    // frame.
    if (_timeScale != 1.0f)
        dt *= _timeScale;

    runUpdateList(_updatesNegList, dt);
    runUpdateList(_updates0List, dt);
    runUpdateList(_updatesPosList, dt);

    runTimerPass(dt);
    // Follows the timers because they can mark per-frame entries as well.
    purgeMarkedEntries();

    _updateHashLocked = false;
    // If this stayed set, `removeTimerElementUnlessCurrent` would put off a removal requested by a
    // queued function, with no pass left to carry it out.
    _currentTarget = nullptr;

    runQueuedFunctions();
}

void Scheduler::startTicks(Tick tick, Ref* target)
{
    retain();
    // Interval 0 fires on every pass but the first, which only starts the timer's clock.
    scheduleRepeatForever(tick, target, 0.0f, false);
}

void Scheduler::stopTicks(Tick tick, Ref* target)
{
    unschedule(tick, target);
    // Comes last because it may drop the final reference and destroy the scheduler. It is
    // unconditional, so each call must match one `startTicks`.
    release();
}

} // namespace engine
