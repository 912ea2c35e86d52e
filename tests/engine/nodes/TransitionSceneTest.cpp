/*
 * Runs scene transitions by hand on a manually advanced clock and checks which lifecycle calls the
 * two scenes get, and in what order. Both scenes write into one shared log, which the longer tests
 * clear just before the step they examine. A transition picks up the director's running scene as
 * its outgoing one when it is made, so the fixture runs a frame first. Replacing a scene and
 * handing over to the incoming one both take effect in a following frame, so each needs its own
 * step().
 */
#include "engine/nodes/TransitionScene.h"

#include "support/DirectorTestSupport.h"
#include "support/Counted.h"

#include "engine/core/actions/DelayTime.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/Scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using engine::Director;
using engine::Point;
using engine::Scene;
using engine::TransitionScene;
using testing::ElementsAre;
using testing_support::Log;
using testing_support::ManualClock;
using testing_support::RecordingScene;

namespace {

/// A transition that animates nothing: the test calls `finish` itself.
class ManualTransition : public TransitionScene {
public:
    // A refused scene gives null. The object is deleted directly in that case because it has not
    // been put in the autorelease pool yet; once autoreleased, the pool owns that reference.
    static ManualTransition* create(Scene* scene, bool inSceneOnTop = true)
    {
        auto* transition = new ManualTransition(inSceneOnTop);
        if (!transition->initWithDuration(1.0f, scene)) {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }

    // The constructor only stores the wanted order; it reaches the flag of the base class through
    // this hook.
    void chooseSceneOrder() override { _isInSceneOnTop = _inOnTop; }

private:
    explicit ManualTransition(bool inOnTop) : _inOnTop(inOnTop) {}
    bool _inOnTop;
};

/// A headless Director on the manual clock, running an outgoing scene.
class TransitionSceneTest : public ::testing::Test {
protected:
    // Until a transition retains it, `in` is held by the pool alone, so a test must make its
    // transition before it calls step().
    void SetUp() override
    {
        director = Director::getInstance();
        out = RecordingScene::create(&log, "out");
        director->runWithScene(out);
        step();
        // Made after the frame that emptied the pool; the transitions retain it.
        in = RecordingScene::create(&log, "in");
    }
    void TearDown() override { testing_support::purgeDirector(); }

    // One frame is 1/60 s, so the few steps a test takes stay far below the transition's duration
    // of 1 s, and only an explicit finish() can end it.
    void step()
    {
        clock.advanceSeconds(1.0 / 60.0);
        director->runFrame();
    }

    /// The log without the per-frame visits and renders.
    Log lifecycle() const
    {
        Log calls;
        std::copy_if(log.begin(), log.end(), std::back_inserter(calls), [](const std::string& line) {
            return line.find(":visit") == std::string::npos && line.find(":render") == std::string::npos;
        });
        return calls;
    }

    /// Record "transition:destroyed" when `transition` goes.
    void watch(TransitionScene* transition)
    {
        // After the release the transition holds the last reference to the watcher, so the
        // watcher's log line marks the transition's own destruction.
        auto* watcher = new testing_support::Counted(&log, "transition:destroyed");
        transition->setUserObject(watcher);
        watcher->release();
    }

    ManualClock clock;
    Director* director = nullptr;
    Log log;
    RecordingScene* out = nullptr;
    RecordingScene* in = nullptr;
};

TEST_F(TransitionSceneTest, RefusesNoSceneAndTheRunningSceneRetainingNothing)
{
    // An unchanged count shows that refusing the running scene left no retain behind, which would
    // keep the scene alive for good.
    const unsigned int outCount = out->getReferenceCount();
    EXPECT_EQ(ManualTransition::create(nullptr), nullptr);
    EXPECT_EQ(ManualTransition::create(out), nullptr);
    EXPECT_EQ(out->getReferenceCount(), outCount);
}

TEST_F(TransitionSceneTest, TakesTheRunningSceneAsOutgoingAndChoosesTheOrder)
{
    ManualTransition* transition = ManualTransition::create(in);
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->isTransitionScene());
    EXPECT_FALSE(out->isTransitionScene());
    EXPECT_EQ(transition->getInScene(), in);
    EXPECT_EQ(transition->getOutScene(), out);
    EXPECT_FLOAT_EQ(transition->getDuration(), 1.0f);
    EXPECT_TRUE(transition->isInSceneOnTop());
}

TEST_F(TransitionSceneTest, DrawsBothScenesWithTheOneOnTopLast)
{
    for (bool inOnTop : {true, false}) {
        ManualTransition* transition = ManualTransition::create(in, inOnTop);
        // visit() is called directly, without a frame, so the whole log is compared here;
        // lifecycle() would filter out the very lines under test.
        log.clear();
        engine::Mat4 identity;
        engine::mat4Identity(&identity);
        transition->visit(director->getRenderer(), identity, false);
        EXPECT_THAT(log, inOnTop ? ElementsAre("out:visit", "in:visit") : ElementsAre("in:visit", "out:visit"));
    }
}

TEST_F(TransitionSceneTest, RunsTheScenesLifecycleAndHandsOverTheTickAfterFinishing)
{
    ManualTransition* transition = ManualTransition::create(in);
    watch(transition);
    director->replaceScene(transition);
    log.clear();
    step();
    EXPECT_EQ(director->getRunningScene(), transition);
    // Each scene gets only the first half of its change: "out:exit" and "in:enterDone" must wait
    // for the handover.
    EXPECT_THAT(lifecycle(), ElementsAre("out:exitStart", "in:enter"));
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled()) << "no input while the transition runs";
    EXPECT_TRUE(out->isRunning()) << "the outgoing scene keeps running";

    // Called from the Scheduler's update pass, as an action's callback would be.
    bool finishNow = true;
    // The callback belongs to the transition and runs again in each frame it lives through; the
    // flag limits it to one finish().
    director->getScheduler()->schedulePerFrameUpdate(
        [&](float) {
            if (finishNow)
                transition->finish();
            finishNow = false;
        },
        transition, engine::Scheduler::systemPriority, false);
    // These stand for what an animation might leave behind. Finishing has to reset them, to
    // position zero and scale 1, before the handover.
    out->setPosition(Point(30, 0));
    in->setScale(2.0f);
    log.clear();
    step();
    EXPECT_EQ(director->getRunningScene(), transition) << "handed over only at the next tick";
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible());
    EXPECT_EQ(out->getPosition(), Point::ZERO);
    EXPECT_FLOAT_EQ(in->getScale(), 1.0f);
    EXPECT_TRUE(lifecycle().empty());

    // This second frame does the real handover, and only here does input come back on.
    step();
    EXPECT_EQ(director->getRunningScene(), in);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    // The transition's destructor releases the outgoing scene; the node part
    // of it lets the watcher go after that.
    EXPECT_THAT(lifecycle(), ElementsAre("out:exit", "in:enterDone", "out:cleanup", "out:destroyed",
                                         "transition:destroyed"));
}

TEST_F(TransitionSceneTest, EndingTheEngineDuringATransitionFreesBothScenes)
{
    // A running action: the action manager holds the scene until it is cleaned up.
    in->runAction(engine::DelayTime::create(10.0f));
    director->replaceScene(ManualTransition::create(in));
    // One frame starts the transition, so the purge meets both scenes in mid-change.
    step();
    log.clear();
    testing_support::purgeDirector();
    const Log calls = lifecycle();
    // Only the presence of these calls is checked, not their order.
    for (const char* call : {"in:exit", "in:cleanup", "in:destroyed", "out:destroyed"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "in:enterDone"), calls.end()) << "never handed over";
}

} // namespace
