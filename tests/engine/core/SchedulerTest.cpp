/*
 * Drives a Scheduler by hand, one update() pass at a time, and checks which callbacks ran, in what
 * order and with what time. Callbacks append to the fixture's log; run() makes the passes, hands
 * back the recorded names and leaves the log empty for the next check. Within a pass the tests
 * expect per-frame entries by priority, then timers, then the main-thread queue. A Probe's
 * destructor calls the scheduler, so probes have to be destroyed before the fixture releases it,
 * which holds for locals of a test body.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using engine::REPEAT_FOREVER;
using engine::Scheduler;
using engine::scheduleSelector;

namespace {

// One recorded callback. The value is the delta time for per-frame entries and the accumulated
// time for timers; plain markers store 0.
struct Call {
    std::string what;
    float value;
};
using CallLog = std::vector<Call>;

// A target that behaves like a node: it records its callbacks and unschedules
// itself when destroyed.
class Probe : public engine::Ref {
public:
    Probe(std::string name, CallLog* log, Scheduler* scheduler)
        : _name(std::move(name)), _log(log), _scheduler(scheduler)
    {
    }
    // Needs a live scheduler. Ending a probe's scope is also how the looped tests clear the
    // scheduler between cases.
    ~Probe() override { _scheduler->unscheduleAllForTarget(this); }

    void tick(float elapsed) { fire("tick", elapsed); }
    void tock(float elapsed) { fire("tock", elapsed); }
    void tack(float elapsed) { fire("tack", elapsed); }

    /// Something to do after the named callback is recorded.
    std::map<std::string, std::function<void(float)>> hooks;

    const std::string& name() const { return _name; }

private:
    // Records the call first and looks for a hook second, so the log entry exists even when the
    // hook destroys the probe. Hooks are keyed by the bare callback name ("tick"), while the log
    // holds the full one ("p.tick").
    void fire(const std::string& what, float elapsed)
    {
        _log->push_back({_name + "." + what, elapsed});
        auto hook = hooks.find(what);
        if (hook == hooks.end())
            return;
        // A copy, because the hook may destroy this object.
        auto run = hook->second;
        // Has to stay the last statement: after it, this object and its members may be gone.
        run(elapsed);
    }

    std::string _name;
    CallLog* _log;
    Scheduler* _scheduler;
};

// The same selector value is used to schedule and to unschedule, since target and selector
// together identify a timer.
const engine::ScheduleSelector tick = scheduleSelector(&Probe::tick);
const engine::ScheduleSelector tock = scheduleSelector(&Probe::tock);
const engine::ScheduleSelector tack = scheduleSelector(&Probe::tack);

class SchedulerTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so a callback freed along with
    // the scheduler can still write to the log.
    ~SchedulerTest() override { scheduler->release(); }

    /// A per-frame entry that logs "<name>.update" with the delta time.
    void schedulePerFrame(Probe& probe, int priority, bool paused = false, const std::string& label = "update")
    {
        // The label is built now and captured by value. An entry therefore keeps logging the name
        // of the probe it was made for, even if another object later lives at that address.
        scheduler->schedulePerFrameUpdate(
            [this, what = probe.name() + "." + label](float dt) { log.push_back({what, dt}); }, &probe, priority,
            paused);
    }

    /// What was called, in order, then forget it.
    std::vector<std::string> take()
    {
        std::vector<std::string> names;
        for (const Call& call : log)
            names.push_back(call.what);
        // Without this, the next check would see these calls again.
        log.clear();
        return names;
    }

    /// Run `frames` passes of `dt` and return what was called.
    std::vector<std::string> run(int frames, float dt = 0.0f)
    {
        // The log is not cleared beforehand, so calls recorded by earlier direct update() calls
        // show up in the result too.
        for (int i = 0; i < frames; ++i)
            scheduler->update(dt);
        return take();
    }

    using Names = std::vector<std::string>;

    Scheduler* scheduler = new Scheduler();
    CallLog log;
};

// ---- per-frame entries

TEST_F(SchedulerTest, PerFrameEntriesRunByPriorityWithTiesInSchedulingOrder)
{
    // Listed out of priority order on purpose. The pairs b/f, d/e and a/c share a priority and
    // must keep their listed order, and the two extreme priorities must land at the ends.
    const std::pair<const char*, int> entries[] = {{"a", 5},  {"b", -1},      {"c", 5},
                                                   {"d", 0},  {"sys", Scheduler::systemPriority},
                                                   {"e", 0},  {"f", -1},      {"max", INT_MAX}};
    // The probes are held by pointer because the scheduler knows a target by its address, which
    // must not change while the vector grows.
    std::vector<std::unique_ptr<Probe>> probes;
    for (auto [name, priority] : entries) {
        probes.push_back(std::make_unique<Probe>(name, &log, scheduler));
        schedulePerFrame(*probes.back(), priority);
    }
    EXPECT_EQ(run(1), (Names{"sys.update", "b.update", "f.update", "d.update", "e.update", "a.update", "c.update",
                             "max.update"}));
}

TEST_F(SchedulerTest, SchedulingATargetAgainKeepsItsFirstEntry)
{
    Probe early("early", &log, scheduler), target("target", &log, scheduler);
    schedulePerFrame(early, -1);
    schedulePerFrame(target, 0);
    // Another priority, callback and paused flag: all ignored.
    schedulePerFrame(target, -5, true, "second");
    // Each ignored argument would show here: priority -5 would put target before early, the paused
    // flag would silence it, and the other callback would log "target.second".
    EXPECT_EQ(run(1), (Names{"early.update", "target.update"}));
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheDeltaTime)
{
    Probe probe("p", &log, scheduler);
    schedulePerFrame(probe, 0);
    // The scales are powers of two, so products such as 0.25 * 0.5 = 0.125 are exact and can be
    // compared with ==.
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        scheduler->setTimeScale(scale);
        EXPECT_EQ(scheduler->getTimeScale(), scale);
        scheduler->update(0.25f);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].value, 0.25f * scale) << "scale " << scale;
        log.clear();
    }
}

TEST_F(SchedulerTest, EntryUnschedulingItselfFinishesItsCallAndIsFreedAtThePurge)
{
    // Logs its own destruction, which makes the moment the scheduler frees a callback visible in
    // the call order.
    struct Witness {
        explicit Witness(CallLog* log) : log(log) {}
        ~Witness() { log->push_back({"callback destroyed", 0}); }
        CallLog* log;
    };
    Probe probe("p", &log, scheduler);
    // Shared ownership lets the callback be copied: the destructor logs once, when the last copy
    // goes.
    auto witness = std::make_shared<Witness>(&log);
    scheduler->schedulePerFrameUpdate(
        [this, &probe, witness](float) {
            log.push_back({"before", 0});
            scheduler->unschedulePerFrameUpdate(&probe);
            log.push_back({"after", 0});
        },
        &probe, 0, false);
    // Drops the test's own reference, leaving the callback as the owner. Otherwise the destruction
    // would be logged only at the end of the test.
    witness.reset();
    // Marks the place of the queue in the pass, to show that the purge comes before it.
    scheduler->runOnMainThread([this] { log.push_back({"queued", 0}); });
    // "after" precedes the destruction, so the callback and its captures stay alive until the
    // running call has returned.
    EXPECT_EQ(run(1), (Names{"before", "after", "callback destroyed", "queued"}));
    EXPECT_EQ(run(1), Names{});
}

TEST_F(SchedulerTest, RescheduledBeforeThePurgeKeepsTheSameEntry)
{
    // later gets priority 1, so it runs after probe in the same pass, between the unscheduling and
    // the purge.
    Probe probe("p", &log, scheduler), later("later", &log, scheduler);
    scheduler->schedulePerFrameUpdate(
        [this, &probe](float) {
            log.push_back({"old", 0});
            scheduler->unschedulePerFrameUpdate(&probe);
        },
        &probe, 0, false);
    // A later entry of the same pass schedules it again, with a callback of its own.
    scheduler->schedulePerFrameUpdate(
        [this, &probe](float) {
            scheduler->schedulePerFrameUpdate([this](float) { log.push_back({"new", 0}); }, &probe, 0, false);
        },
        &later, 1, false);
    EXPECT_EQ(run(1), Names{"old"});
    // Scheduling again revives the entry that was waiting for the purge and discards the new
    // callback, so "new" is not logged in either pass.
    EXPECT_EQ(run(1), Names{"old"}) << "the first entry survived the purge";
}

// Covers both ways of dropping an entry that is still ahead in the walk: next follows in the same
// priority, positive has a later one. On the second pass the callback unschedules targets that
// have nothing left, which must do no harm.
TEST_F(SchedulerTest, EntriesUnscheduledDuringTheWalkAreSkipped)
{
    Probe first("first", &log, scheduler), next("next", &log, scheduler), positive("positive", &log, scheduler);
    scheduler->schedulePerFrameUpdate(
        [this, &next, &positive](float) {
            log.push_back({"first.update", 0});
            scheduler->unschedulePerFrameUpdate(&next);
            scheduler->unscheduleAllForTarget(&positive);
        },
        &first, 0, false);
    schedulePerFrame(next, 0);
    schedulePerFrame(positive, 3);
    EXPECT_EQ(run(2), (Names{"first.update", "first.update"}));
}

// The walk takes an entry's successor before calling the entry. With runner alone at priority 0
// there is no successor to take, so an entry appended then is missed in this pass; with successor
// present, the walk goes on to it and then finds the new entry behind it.
TEST_F(SchedulerTest, EntryAddedDuringTheWalkRunsOnlyBeyondTheTakenSuccessor)
{
    struct Case {
        const char* name;
        bool runnerHasSuccessor;
        int priority;
        bool runsInSamePass;
    };
    const Case cases[] = {
        {"positive list is walked later", false, 3, true},
        {"negative list was already walked", false, -3, false},
        {"appended behind the last entry", false, 0, false},
        {"appended behind the taken successor", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Local to the iteration, so their destructors empty the scheduler before the next case.
        Probe runner("runner", &log, scheduler), successor("successor", &log, scheduler),
            added("added", &log, scheduler);
        bool done = false;
        scheduler->schedulePerFrameUpdate(
            [&](float) {
                // Adds on the first pass alone, so the second pass shows the entry running by
                // itself.
                if (!std::exchange(done, true))
                    schedulePerFrame(added, c.priority);
            },
            &runner, 0, false);
        if (c.runnerHasSuccessor)
            schedulePerFrame(successor, 0);
        Names firstPass = run(1);
        // The runner logs nothing, so the first pass can be empty, and back() must not be called
        // on an empty vector.
        EXPECT_EQ(!firstPass.empty() && firstPass.back() == "added.update", c.runsInSamePass);
        Names secondPass = run(1);
        EXPECT_TRUE(!secondPass.empty() && secondPass.back() == "added.update") << "it runs from then on";
    }
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackStopsTheRestOfThePass)
{
    // a runs first, at -1; b has both a later per-frame entry and a timer, so both kinds of work
    // have to be stopped.
    Probe a("a", &log, scheduler), b("b", &log, scheduler);
    scheduler->schedulePerFrameUpdate(
        [this](float) {
            log.push_back({"a.update", 0});
            scheduler->unscheduleAll();
        },
        &a, -1, false);
    schedulePerFrame(b, 1);
    scheduler->scheduleRepeatForever(tick, &b, 0.0f, false);
    // Three passes are needed because b's timer would only start its clock on the first and fire
    // from the second on.
    EXPECT_EQ(run(3), Names{"a.update"});
}

// ---- timers

TEST_F(SchedulerTest, TimerGetsTheTimeAccumulatedFromTheStepAfterScheduling)
{
    // With interval 0.5, the 1.0 step is not counted. The clock then reaches 0.25, which is too
    // little, and 0.625, which fires. The callback gets 0.625, the time that really passed, not
    // the interval.
    Probe probe("p", &log, scheduler);
    scheduler->scheduleRepeatForever(tick, &probe, 0.5f, false);
    scheduler->update(1.0f); // the scheduling step: the clock only starts
    EXPECT_TRUE(log.empty());
    scheduler->update(0.25f);
    scheduler->update(0.375f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].what, "p.tick");
    EXPECT_EQ(log[0].value, 0.625f);
}

TEST_F(SchedulerTest, RepeatNGivesNPlusOneCallsAndForeverNeverEnds)
{
    struct Case {
        unsigned int repeat;
        size_t calls;
    };
    // Of the 20 passes the first starts the clock, leaving 19 that can fire at interval 0. Repeat
    // 0 uses one of them, repeat 2 uses three, and the endless timer uses all 19.
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{REPEAT_FOREVER, 19}}) {
        Probe probe("p", &log, scheduler);
        scheduler->schedule(tick, &probe, 0.0f, c.repeat, 0.0f, false);
        EXPECT_EQ(run(20).size(), c.calls) << "repeat " << c.repeat;
    }
}

TEST_F(SchedulerTest, DelayComesBeforeTheFirstCall)
{
    Probe probe("p", &log, scheduler);
    scheduler->schedule(tick, &probe, 0.5f, 1, 1.0f, false);
    // The first step starts the clock. At 0.75 the delay of 1.0 is not over; at 1.5 it is, and the
    // first call gets 1.5. The 0.5 beyond the delay is kept, so 0.25 more gives 0.75 and the
    // second call. Repeat 1 is then used up and the last two steps do nothing.
    for (float dt : {0.0f, 0.75f, 0.75f, 0.25f, 0.5f, 0.5f})
        scheduler->update(dt);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].value, 1.5f);
    EXPECT_EQ(log[1].value, 0.75f);
}

TEST_F(SchedulerTest, SchedulingTheSameSelectorAgainChangesOnlyItsInterval)
{
    Probe probe("p", &log, scheduler);
    scheduler->schedule(tick, &probe, 1.0f, 0, 0.0f, false);
    scheduler->update(0.0f);
    scheduler->update(0.5f);
    // The clock stands at 0.5 here. The next step makes it 0.75, past the new interval of 0.25, so
    // the timer fires. Taking over the delay of 3.0 would have prevented that call, and taking
    // over repeat 5 would have let the later steps fire.
    scheduler->schedule(tick, &probe, 0.25f, 5, 3.0f, false);
    scheduler->update(0.25f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value, 0.75f) << "elapsed time kept, no delay added";
    log.clear();
    EXPECT_EQ(run(10, 0.25f), Names{}) << "repeat 0 kept";
}

// A removal must not disturb the walk over the target's timers: one still to come is skipped,
// while removing the current or an earlier one must not make the walk jump over its neighbour.
// Each case names the callback that removes, the timer removed, and the calls expected in that
// pass and in the next.
TEST_F(SchedulerTest, TimersUnscheduledFromATimerCallback)
{
    struct Case {
        const char* from;
        engine::ScheduleSelector removed;
        Names samePass;
        Names nextPass;
    };
    const Case cases[] = {
        {"tick", tick, {"p.tick", "p.tock", "p.tack"}, {"p.tock", "p.tack"}},
        {"tock", tick, {"p.tick", "p.tock", "p.tack"}, {"p.tock", "p.tack"}},
        {"tick", tock, {"p.tick", "p.tack"}, {"p.tick", "p.tack"}},
        {"tock", tock, {"p.tick", "p.tock", "p.tack"}, {"p.tick", "p.tack"}},
        {"tack", tack, {"p.tick", "p.tock", "p.tack"}, {"p.tick", "p.tock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + c.from);
        Probe probe("p", &log, scheduler);
        for (auto selector : {tick, tock, tack})
            scheduler->scheduleRepeatForever(selector, &probe, 0.0f, false);
        probe.hooks[c.from] = [this, &probe, &c](float) { scheduler->unschedule(c.removed, &probe); };
        // Starts the clocks. No timer fires, so the hook does not run yet.
        run(1);
        EXPECT_EQ(run(1), c.samePass);
        // The last pass shows what is left without a further removal.
        probe.hooks.clear();
        EXPECT_EQ(run(1), c.nextPass);
    }
}

TEST_F(SchedulerTest, TimerCallbackUnschedulingTargets)
{
    Probe a("a", &log, scheduler), b("b", &log, scheduler), c("c", &log, scheduler);
    for (Probe* probe : {&a, &b, &c}) {
        scheduler->scheduleRepeatForever(tick, probe, 0.0f, false);
        scheduler->scheduleRepeatForever(tock, probe, 0.0f, false);
    }
    // Starts all six clocks, so that each timer is due on the next pass.
    run(1);
    // a drops its own timers and all of b's while its first timer runs.
    a.hooks["tick"] = [&](float) {
        scheduler->unscheduleAllForTarget(&a);
        scheduler->unscheduleAllForTarget(&b);
    };
    // a.tock and both timers of b are dropped before their turn, yet the walk must still reach c.
    EXPECT_EQ(run(1), (Names{"a.tick", "c.tick", "c.tock"}));
    EXPECT_EQ(run(1), (Names{"c.tick", "c.tock"}));
    // Everything from inside a timer.
    c.hooks["tick"] = [&](float) { scheduler->unscheduleAll(); };
    // c.tock was due in the same pass and is skipped; the second pass finds nothing scheduled.
    EXPECT_EQ(run(2), Names{"c.tick"});
}

// A timer with repeat 0 cancels itself after its single call. By then a new timer with the same
// target and selector is in place, and the cancelling must not remove that one.
TEST_F(SchedulerTest, FiniteTimerReschedulingItselfInItsLastCallKeepsTheNewTimer)
{
    Probe probe("p", &log, scheduler);
    scheduler->schedule(tick, &probe, 0.0f, 0, 0.0f, false);
    probe.hooks["tick"] = [&](float) {
        // Empties the map that holds this very hook, which works because fire() runs a copy. It
        // also keeps the new timer from rescheduling itself.
        probe.hooks.clear();
        // Needed before scheduling again: while the old timer is still registered, scheduling its
        // selector would only change the interval, and the repeat of 0 would stay.
        scheduler->unschedule(tick, &probe);
        scheduler->scheduleRepeatForever(tick, &probe, 0.0f, false);
    };
    EXPECT_EQ(run(2), Names{"p.tick"});
    // The new timer took the old one's place and started its clock in the same pass.
    EXPECT_EQ(run(3), (Names{"p.tick", "p.tick", "p.tick"}));
}

// ---- pausing

TEST_F(SchedulerTest, PausedTargetKeepsItsElapsedTime)
{
    Probe probe("p", &log, scheduler);
    scheduler->scheduleRepeatForever(tick, &probe, 1.0f, false);
    schedulePerFrame(probe, 0);
    // The first pass starts the timer's clock and the second brings it to 0.375, short of the
    // interval of 1.0.
    EXPECT_EQ(run(2, 0.375f), (Names{"p.update", "p.update"}));
    scheduler->pauseTarget(&probe);
    EXPECT_EQ(run(4, 0.375f), Names{}) << "neither the timer nor the entry runs";
    scheduler->resumeTarget(&probe);
    scheduler->update(0.375f);
    scheduler->update(0.375f);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].what, "p.tick");
    // 0.375 from before the pause plus two steps of 0.375 after it. The four paused passes add
    // nothing.
    EXPECT_EQ(log[2].value, 1.125f);
}

TEST_F(SchedulerTest, PausedFlagOnlyAppliesWhereSomethingIsScheduled)
{
    Probe probe("p", &log, scheduler);
    scheduler->pauseTarget(&probe); // nothing is made for it
    scheduler->scheduleRepeatForever(tick, &probe, 0.0f, false);
    // A later paused schedule leaves the target's timers running.
    scheduler->scheduleRepeatForever(tock, &probe, 0.0f, true);
    EXPECT_EQ(run(2), (Names{"p.tick", "p.tock"}));

    Probe sleeper("s", &log, scheduler);
    scheduler->scheduleRepeatForever(tick, &sleeper, 0.0f, true);
    schedulePerFrame(sleeper, 0, true);
    // Removes the running timers, so that silence in the next passes is down to the sleeper being
    // paused.
    scheduler->unscheduleAllForTarget(&probe);
    EXPECT_EQ(run(2), Names{});
    scheduler->resumeTarget(&sleeper);
    // The timer's clock did not start while paused: the first pass after resuming starts it, and
    // the tick follows on the second.
    EXPECT_EQ(run(2), (Names{"s.update", "s.update", "s.tick"}));
}

// ---- removing

TEST_F(SchedulerTest, UnscheduleAllFromPriorityKeepsOnlyLowerPriorities)
{
    // In ascending order, so the names collected in kept are already in the order they should run.
    // With minimum 0, the entries at systemPriority, -5 and -1 stay.
    const int priorities[] = {Scheduler::systemPriority, -5, -1, 0, 1, 7};
    for (int minimum : {Scheduler::systemPriority, -1, 0, 1}) {
        SCOPED_TRACE(minimum);
        std::vector<std::unique_ptr<Probe>> probes;
        Names kept;
        for (int priority : priorities) {
            // Named after its priority, which makes a failing list readable.
            probes.push_back(std::make_unique<Probe>(std::to_string(priority), &log, scheduler));
            schedulePerFrame(*probes.back(), priority);
            if (priority < minimum)
                kept.push_back(probes.back()->name() + ".update");
        }
        // A target with timers loses its entry too, whatever its priority.
        Probe timed("timed", &log, scheduler);
        // For the minimums -1, 0 and 1 this priority alone would have kept the entry; the timer is
        // what makes it go.
        schedulePerFrame(timed, Scheduler::systemPriority + 1);
        scheduler->scheduleRepeatForever(tick, &timed, 0.0f, false);

        scheduler->unscheduleAllFromPriority(minimum);
        // Two frames, because a timer that wrongly survived would not fire before the second one.
        Names twoFrames = kept;
        twoFrames.insert(twoFrames.end(), kept.begin(), kept.end());
        EXPECT_EQ(run(2), twoFrames);
    }
}

TEST_F(SchedulerTest, NullAndEmptyArgumentsAreIgnored)
{
    Probe probe("p", &log, scheduler);
    // Callbacks given with a null argument would log if they were accepted, so an empty log proves
    // the refusal.
    scheduler->schedulePerFrameUpdate([this](float) { log.push_back({"null", 0}); }, nullptr, 0, false);
    scheduler->schedulePerFrameUpdate(nullptr, &probe, 0, false);
    scheduler->schedule(nullptr, &probe, 0.0f, REPEAT_FOREVER, 0.0f, false);
    scheduler->schedule(tick, nullptr, 0.0f, REPEAT_FOREVER, 0.0f, false);
    scheduler->runOnMainThread(nullptr);
    scheduler->unschedulePerFrameUpdate(nullptr);
    scheduler->unschedule(nullptr, &probe);
    scheduler->unschedule(tick, nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(nullptr);
    scheduler->resumeTarget(nullptr);
    EXPECT_EQ(run(2), Names{});
    // The refused callback left nothing behind for the target.
    schedulePerFrame(probe, 0);
    // Had the empty callback made an entry, this later schedule would have been ignored as a
    // repeat and nothing would be logged.
    EXPECT_EQ(run(1), Names{"p.update"});
}

// ---- a destroyed target and a new object at its address

TEST_F(SchedulerTest, NewObjectAtADestroyedTargetsAddressStartsAfresh)
{
    // Raw storage lets the test build two probes in turn at exactly the same address. The language
    // does not destroy objects placed here, so the test calls the destructors itself.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* old = new (storage) Probe("old", &log, scheduler);
    Probe killer("killer", &log, scheduler);
    schedulePerFrame(*old, 5);
    Probe* reborn = nullptr;
    bool done = false;
    scheduler->schedulePerFrameUpdate(
        [&](float) {
            if (std::exchange(done, true))
                return;
            // Unschedules the old entry in the middle of the pass, while the entry at priority 5
            // is still ahead of the walk.
            old->~Probe();
            reborn = new (storage) Probe("new", &log, scheduler);
            schedulePerFrame(*reborn, 3);
        },
        &killer, 0, false);
    // The new entry, at priority 3, is still ahead of killer's 0, so it runs in the first pass as
    // well. A revived old entry would have logged "old.update".
    EXPECT_EQ(run(2), (Names{"new.update", "new.update"}));
    // Must run before the buffer goes out of scope, or the scheduler would keep the address of a
    // dead target.
    reborn->~Probe();
}

TEST_F(SchedulerTest, NewObjectAtTheAddressOfATargetDestroyedInItsOwnTimer)
{
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* old = new (storage) Probe("old", &log, scheduler);
    scheduler->scheduleRepeatForever(tick, old, 0.0f, false);
    scheduler->scheduleRepeatForever(tock, old, 0.0f, false);
    Probe* reborn = nullptr;
    // Destroys the probe whose timer is running, with its tock still due in the same pass. The
    // captures refer to locals of the test, not to the probe, so they stay valid afterwards.
    old->hooks["tick"] = [&](float) {
        old->~Probe();
        reborn = new (storage) Probe("new", &log, scheduler);
        // The paused flag counts only for a target without timers, so it taking effect shows that
        // nothing of the old target was carried over.
        scheduler->scheduleRepeatForever(tack, reborn, 0.0f, true);
    };
    EXPECT_EQ(run(3), Names{"old.tick"}) << "the new object's timers start paused";
    scheduler->resumeTarget(reborn);
    // The first pass after resuming starts the clock and the second fires, hence one call from two
    // passes.
    EXPECT_EQ(run(2), Names{"new.tack"});
    reborn->~Probe();
}

// ---- the main-thread queue

TEST_F(SchedulerTest, QueueRunsAfterTimersAndWorkQueuedMeanwhileWaitsAFrame)
{
    Probe probe("p", &log, scheduler);
    schedulePerFrame(probe, 0);
    scheduler->scheduleRepeatForever(tick, &probe, 0.0f, false);
    // Uses up the starting step, so the timer fires in both passes checked below.
    run(1);
    scheduler->runOnMainThread([this] {
        log.push_back({"queued", 0});
        // Queued while the queue is being run. Waiting for the next pass means that work which
        // queues itself again cannot keep one pass from ending.
        scheduler->runOnMainThread([this] { log.push_back({"queued again", 0}); });
    });
    EXPECT_EQ(run(1), (Names{"p.update", "p.tick", "queued"}));
    EXPECT_EQ(run(1), (Names{"p.update", "p.tick", "queued again"}));
}

TEST_F(SchedulerTest, QueueRunsAloneWithoutAdvancingAnything)
{
    Probe probe("p", &log, scheduler);
    schedulePerFrame(probe, 0);
    scheduler->runOnMainThread([this] { log.push_back({"queued", 0}); });
    scheduler->runQueuedFunctions();
    // The second call finds the queue empty, so the function is logged once.
    scheduler->runQueuedFunctions();
    EXPECT_EQ(take(), Names{"queued"});
}

TEST_F(SchedulerTest, QueueFromOtherThreadsRunsEveryFunctionOnceInOrderOnTheMainThread)
{
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 2000;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Needs no lock, like offMainThread, because the queued functions touch it and they are
    // expected to run on the main thread alone. The atomic counter is what the worker threads
    // write.
    std::vector<std::vector<int>> received(THREADS);
    int offMainThread = 0;
    std::atomic<int> finished{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is copied because the loop goes on changing it while the thread runs; everything else
        // is shared by reference and outlives the threads.
        threads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                scheduler->runOnMainThread([&, t, i] {
                    received[t].push_back(i);
                    offMainThread += std::this_thread::get_id() != mainThread;
                });
            }
            ++finished;
        });
    }
    // Runs passes while the threads are still adding, so that queueing and emptying really
    // overlap.
    while (finished < THREADS)
        scheduler->update(0.0f);
    for (std::thread& thread : threads)
        thread.join();
    // Picks up functions that were queued after the last pass of the loop had emptied the queue.
    scheduler->update(0.0f);

    EXPECT_EQ(offMainThread, 0);
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<size_t>(PER_THREAD)) << "thread " << t;
        // Order is promised within one thread; how the threads interleave is left open.
        for (int i = 0; i < PER_THREAD; ++i)
            ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
}

} // namespace
