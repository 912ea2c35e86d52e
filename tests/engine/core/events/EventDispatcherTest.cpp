/*
 * Checks the order in which the event dispatcher calls its listeners, how touches are claimed and
 * swallowed, and what happens when listeners change during a dispatch. The fixture connects a
 * dispatcher to a fake node graph and offers helpers that create recording listeners and send
 * events. Callbacks append to one shared log, which a test compares with the expected sequence
 * after sending. Tests that send more than once clear the log where earlier entries would get in
 * the way. Reference counts show when the dispatcher takes and gives up its hold on a listener.
 */
#include "FakeNodeGraph.h"

#include "engine/base/PoolManager.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/core/events/EventListenerKeyboard.h"
#include "engine/core/events/EventListenerTouchAllAtOnce.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/core/events/EventTouch.h"
#include "engine/core/events/Touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::EventCustom;
using engine::EventListener;
using engine::EventTouch;
using engine::Touch;
using testing_support::FakeNode;
using Calls = std::vector<std::string>;

// Owns the dispatcher through the reference that new gives it. Tests may replace the dispatcher,
// as long as the member holds one that TearDown can release.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher->setNodeGraph(&graph);
        // The index doubles as the touch id, so the ids in the log tell which array element was
        // sent.
        for (int id = 0; id < 2; ++id)
            touch[id].setTouchInfo(id, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        // The dispatcher gives up its listeners before the pool goes. The graph and the log are
        // members and still exist at this point, because they are destroyed only after TearDown.
        dispatcher->release();
        engine::PoolManager::destroyInstance();
    }

    /// A custom listener that records `name`, then runs `then`.
    engine::EventListenerCustom* custom(const std::string& name, std::function<void(EventCustom*)> then = {},
                                        const std::string& eventName = "ping")
    {
        // The name and the follow-up are captured by copy, since the callback runs long after this
        // call has returned. A test's own lambda may capture locals by reference, as it is only
        // called while that test is sending.
        return engine::EventListenerCustom::create(eventName, [this, name, then](EventCustom* event) {
            calls.push_back(name);
            // The default follow-up is an empty function, and calling that would throw.
            if (then)
                then(event);
        });
    }
    void send(const std::string& eventName = "ping")
    {
        // The event can live on the stack because the listeners run before dispatchEvent returns.
        EventCustom event(eventName);
        dispatcher->dispatchEvent(&event);
    }

    /// A one-by-one listener recording "name phase id"; it claims the touches `claims` accepts.
    engine::EventListenerTouchOneByOne* oneByOne(const std::string& name, bool swallow,
                                                 std::function<bool(Touch*)> claims = [](Touch*) { return true; })
    {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Shared by the four callbacks below, each of which keeps its own copy.
        auto record = [this, name](const char* phase, Touch* t) {
            calls.push_back(name + " " + phase + " " + std::to_string(t->getId()));
        };
        listener->onTouchBegan = [record, claims](Touch* t, engine::Event*) {
            // Recorded before the decision, so a touch that is declined still leaves a "began"
            // entry in the log.
            record("began", t);
            return claims(t);
        };
        listener->onTouchMoved = [record](Touch* t, engine::Event*) { record("moved", t); };
        listener->onTouchEnded = [record](Touch* t, engine::Event*) { record("ended", t); };
        listener->onTouchCancelled = [record](Touch* t, engine::Event*) { record("cancelled", t); };
        listener->setSwallowTouches(swallow);
        return listener;
    }

    /// An all-at-once listener recording "name phase ids".
    engine::EventListenerTouchAllAtOnce* allAtOnce(const std::string& name)
    {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        // Returns a callback for one phase. Keeping the bare pointer is fine because the phases
        // passed in are string literals. No cancelled callback is set, so a cancelled touch would
        // leave no entry from this listener.
        auto record = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, engine::Event*) {
                std::string line = name + " " + phase;
                for (Touch* t : touches)
                    line += " " + std::to_string(t->getId());
                calls.push_back(line);
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        return listener;
    }

    void sendTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher->dispatchEvent(&event);
    }
    // Sends touch 0 alone, which is why the single-touch tests expect the id 0 throughout.
    void sendTouch(EventTouch::EventCode code) { sendTouches(code, {&touch[0]}); }

    void add(EventListener* listener, FakeNode* node)
    {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node->node());
    }

    testing_support::FakeNodeGraph graph;
    engine::EventDispatcher* dispatcher = new engine::EventDispatcher();
    Touch touch[2];
    // The names in the order in which the callbacks ran.
    Calls calls;
};

// ---- Order ------------------------------------------------------------------

TEST_F(EventDispatcherTest, NegativeFixedThenSceneGraphFromTheTopThenPositiveFixed)
{
    FakeNode* lower = graph.addChild(graph.scene);
    FakeNode* upper = graph.addChild(graph.scene);
    // The listeners are added in mixed order, so the expected sequence can only come from priority
    // and tree position, not from the time of adding.
    dispatcher->addEventListenerWithFixedPriority(custom("+2"), 2);
    dispatcher->addEventListenerWithFixedPriority(custom("-1"), -1);
    add(custom("lower"), lower);
    dispatcher->addEventListenerWithFixedPriority(custom("-2"), -2);
    add(custom("upper"), upper);
    dispatcher->addEventListenerWithFixedPriority(custom("+1"), 1);
    send();
    EXPECT_EQ(calls, (Calls{"-2", "-1", "upper", "lower", "+1", "+2"}));
}

TEST_F(EventDispatcherTest, ChildrenBelowZeroAreAskedAfterTheirParentTheOthersBefore)
{
    FakeNode* parent = graph.addChild(graph.scene);
    FakeNode* behind = graph.addChild(parent, -1);
    FakeNode* front = graph.addChild(parent, 0);
    FakeNode* frontmost = graph.addChild(parent, 2);
    add(custom("parent"), parent);
    add(custom("behind"), behind);
    add(custom("front"), front);
    add(custom("frontmost"), frontmost);
    send();
    // This is the drawing order turned round: a child with a negative z-order lies behind its
    // parent and is asked after it, while 0 already counts as in front.
    EXPECT_EQ(calls, (Calls{"frontmost", "front", "parent", "behind"}));
}

TEST_F(EventDispatcherTest, HigherGlobalZOrderIsAskedFirstWhateverTheTree)
{
    FakeNode* deep = graph.addChild(graph.addChild(graph.scene, -5), -5);
    // By the tree alone "later" would win, with a z-order of 3 against -5 under -5. The global
    // value is compared first and outweighs that.
    deep->globalZOrder = 1.0f;
    FakeNode* later = graph.addChild(graph.scene, 3);
    add(custom("later"), later);
    add(custom("deep"), deep);
    send();
    EXPECT_EQ(calls, (Calls{"deep", "later"}));
}

TEST_F(EventDispatcherTest, NodeOutsideTheRunningSceneIsAskedLast)
{
    // Made without a parent, so it has no place in the scene's order. Its listener is added first
    // to show that being last does not depend on adding.
    FakeNode* detached = graph.make();
    FakeNode* inScene = graph.addChild(graph.scene);
    add(custom("detached"), detached);
    add(custom("inScene"), inScene);
    send();
    EXPECT_EQ(calls, (Calls{"inScene", "detached"}));
}

TEST_F(EventDispatcherTest, ListenersOfOneNodeKeepTheOrderTheyWereAddedInAlsoBeyondThirtyTwo)
{
    FakeNode* node = graph.addChild(graph.scene);
    Calls expected;
    // Forty equal entries are used because sort routines often handle short ranges by insertion,
    // which keeps equal elements in order by chance. A longer list shows whether the order is
    // really kept.
    for (int i = 0; i < 40; ++i) {
        add(custom(std::to_string(i)), node);
        expected.push_back(std::to_string(i));
    }
    // A second node forces a real sort rather than an already ordered list.
    add(custom("top"), graph.addChild(graph.scene));
    // The second node is the later sibling and therefore lies in front of the first.
    expected.insert(expected.begin(), "top");
    send();
    EXPECT_EQ(calls, expected);
}

TEST_F(EventDispatcherTest, ChangingAParentsZOrderReordersTheListenersOfItsSubtree)
{
    FakeNode* group = graph.addChild(graph.scene);
    FakeNode* child = graph.addChild(group);
    FakeNode* sibling = graph.addChild(graph.scene);
    add(custom("child"), child);
    add(custom("sibling"), sibling);
    // This dispatch settles the order once, so the change below has to make the dispatcher sort
    // again.
    send();
    ASSERT_EQ(calls, (Calls{"sibling", "child"}));

    // The group moves in front of its sibling, as the node's reorder would leave it.
    group->localZOrder = 1;
    // The fake graph is given its children in their final order by hand.
    graph.scene->children = {sibling, group};
    // The listener sits on the child, not on the group, so marking the group has to reach its
    // descendants as well.
    dispatcher->setDirtyForNode(group->node());
    calls.clear();
    send();
    EXPECT_EQ(calls, (Calls{"child", "sibling"}));
}

// ---- Touches ----------------------------------------------------------------

class EventDispatcherTouchTest : public EventDispatcherTest {
protected:
    void SetUp() override
    {
        // The base part connects the dispatcher to the graph before nodes are added to it.
        EventDispatcherTest::SetUp();
        lower = graph.addChild(graph.scene);
        // Added second with the same z-order, so it lies in front and is asked first.
        upper = graph.addChild(graph.scene);
    }
    FakeNode* lower = nullptr;
    FakeNode* upper = nullptr;
};

TEST_F(EventDispatcherTouchTest, SwallowedTouchWithItsMovesAndEndReachesOnlyTheUpperListener)
{
    // The lower listener is added first, so the upper one does not win by order of adding.
    add(oneByOne("lower", true), lower);
    add(oneByOne("upper", true), upper);
    sendTouch(EventTouch::EventCode::BEGAN);
    sendTouch(EventTouch::EventCode::MOVED);
    sendTouch(EventTouch::EventCode::ENDED);
    EXPECT_EQ(calls, (Calls{"upper began 0", "upper moved 0", "upper ended 0"}));
}

TEST_F(EventDispatcherTouchTest, WithoutSwallowingBothAreAskedAndOnlyClaimersFollowTheTouch)
{
    // Declining means that this listener sees the beginning of the touch but none of its later
    // phases.
    add(oneByOne("lower", false, [](Touch*) { return false; }), lower);
    add(oneByOne("upper", false), upper);
    sendTouch(EventTouch::EventCode::BEGAN);
    sendTouch(EventTouch::EventCode::MOVED);
    sendTouch(EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(calls, (Calls{"upper began 0", "lower began 0", "upper moved 0", "upper cancelled 0"}));
}

TEST_F(EventDispatcherTouchTest, AllAtOnceListenerReceivesOnlyTheTouchesNobodySwallowed)
{
    // Both touches are offered to this listener, but it claims and swallows only touch 0. Touch 1
    // is therefore logged as "one began 1" and still goes on to the other listener.
    add(oneByOne("one", true, [](Touch* t) { return t->getId() == 0; }), upper);
    add(allAtOnce("all"), lower);
    sendTouches(EventTouch::EventCode::BEGAN, {&touch[0], &touch[1]});
    sendTouches(EventTouch::EventCode::MOVED, {&touch[0], &touch[1]});
    // Only the swallowed touch ends here, so nothing is left to report to the all-at-once
    // listener.
    sendTouches(EventTouch::EventCode::ENDED, {&touch[0]});
    EXPECT_EQ(calls, (Calls{"one began 0", "one began 1", "all began 1", "one moved 0", "all moved 1",
                            "one ended 0"}));
}

TEST_F(EventDispatcherTouchTest, TouchesAllSwallowedLeaveTheAllAtOnceListenerNothing)
{
    add(oneByOne("one", true), upper);
    add(allAtOnce("all"), lower);
    sendTouches(EventTouch::EventCode::BEGAN, {&touch[0], &touch[1]});
    sendTouches(EventTouch::EventCode::ENDED, {&touch[0], &touch[1]});
    // With no touch left over, the all-at-once callbacks are not called at all, not even with an
    // empty list.
    EXPECT_EQ(calls, (Calls{"one began 0", "one began 1", "one ended 0", "one ended 1"}));
}

TEST_F(EventDispatcherTouchTest, StoppingATouchEventKeepsItFromEveryLaterListenerAndTouch)
{
    auto* upperListener = oneByOne("upper", false);
    // Replaces the recording callback. The listener does not swallow, so only the stopped event
    // can keep touch 0 from the lower node, and touch 1 from everyone.
    upperListener->onTouchBegan = [this](Touch* t, engine::Event* event) {
        calls.push_back("upper began " + std::to_string(t->getId()));
        event->stopPropagation();
        return true;
    };
    add(upperListener, upper);
    add(oneByOne("lower", false), lower);
    add(allAtOnce("all"), lower);
    sendTouches(EventTouch::EventCode::BEGAN, {&touch[0], &touch[1]});
    EXPECT_EQ(calls, Calls{"upper began 0"});
}

TEST_F(EventDispatcherTouchTest, CurrentTargetIsTheNodeOfTheListenerBeingCalled)
{
    std::vector<engine::Node*> targets;
    for (FakeNode* node : {lower, upper}) {
        auto* listener = oneByOne("x", false);
        listener->onTouchBegan = [&targets](Touch*, engine::Event* event) {
            targets.push_back(event->getCurrentTarget());
            // Declining without swallowing lets the touch travel on, so that both nodes get their
            // turn as current target.
            return false;
        };
        add(listener, node);
    }
    sendTouch(EventTouch::EventCode::BEGAN);
    EXPECT_EQ(targets, (std::vector<engine::Node*>{upper->node(), lower->node()}));
}

// One way to interrupt a listener that holds a touch, with the step that makes it able to receive
// events again.
struct InterruptionCase {
    const char* name;
    std::function<void(engine::EventDispatcher*, FakeNode*)> interrupt;
    std::function<void(engine::EventDispatcher*, FakeNode*)> restore;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const InterruptionCase& c, std::ostream* out) { *out << c.name; }

class EventDispatcherClaimTest : public EventDispatcherTouchTest,
                                 public ::testing::WithParamInterface<InterruptionCase> {};

TEST_P(EventDispatcherClaimTest, ClaimIsDroppedSoALaterTouchNeverInheritsIt)
{
    auto* listener = oneByOne("upper", true);
    add(listener, upper);
    sendTouch(EventTouch::EventCode::BEGAN);
    // Without a claim at this point the checks below would pass for the wrong reason, so the test
    // ends here if there is none.
    ASSERT_EQ(listener->getClaimedTouches().size(), 1u);

    GetParam().interrupt(dispatcher, upper);
    // The claim has to go at the moment of the interruption, not only when the listener is
    // restored.
    EXPECT_TRUE(listener->getClaimedTouches().empty());
    GetParam().restore(dispatcher, upper);
    calls.clear();
    // No new beginning is sent, so these phases belong to a touch that the restored listener has
    // not claimed.
    sendTouch(EventTouch::EventCode::MOVED);
    sendTouch(EventTouch::EventCode::ENDED);
    EXPECT_TRUE(calls.empty());
}

// Runs the claim test once per kind of interruption. A removed listener is not put back, so its
// restore step is empty. The last argument turns the case name into the test's suffix, which
// GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Interruptions, EventDispatcherClaimTest,
    ::testing::Values(
        InterruptionCase{"Paused", [](auto* d, FakeNode* n) { d->pauseEventListenersForTarget(n->node()); },
                         [](auto* d, FakeNode* n) { d->resumeEventListenersForTarget(n->node()); }},
        InterruptionCase{"Disabled", [](auto* d, FakeNode*) { d->setEnabled(false); },
                         [](auto* d, FakeNode*) { d->setEnabled(true); }},
        InterruptionCase{"Removed", [](auto* d, FakeNode* n) { d->removeEventListenersForTarget(n->node()); },
                         [](auto*, FakeNode*) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Adding and removing during a dispatch ----------------------------------

TEST_F(EventDispatcherTest, ListenerAddedDuringADispatchReceivesOnlyTheNextEvent)
{
    FakeNode* lower = graph.addChild(graph.scene);
    FakeNode* upper = graph.addChild(graph.scene);
    auto* late = custom("late");
    add(custom("adder", [this, late, upper](EventCustom*) {
            // The adder is called again by the second event, when the late listener is already
            // registered.
            if (!late->isRegistered())
                add(late, upper);
        }),
        lower);
    send();
    EXPECT_EQ(calls, Calls{"adder"});
    EXPECT_FALSE(late->isPaused());
    calls.clear();
    send();
    // The late listener sits on the upper node, so once it is in the list it comes before the one
    // that added it.
    EXPECT_EQ(calls, (Calls{"late", "adder"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringADispatchGetsNothingMoreAndIsReleasedAfterIt)
{
    auto* victim = custom("victim");
    // An extra reference keeps the listener alive, so that it can still be inspected after the
    // dispatcher has let go.
    victim->retain();
    unsigned countDuringDispatch = 0;
    dispatcher->addEventListenerWithFixedPriority(custom("remover", [&](EventCustom*) {
                                                      dispatcher->removeEventListener(victim);
                                                      countDuringDispatch = victim->getReferenceCount();
                                                  }),
                                                  1);
    dispatcher->addEventListenerWithFixedPriority(victim, 2);
    // Taken after adding, so it includes the dispatcher's own reference.
    const unsigned countBefore = victim->getReferenceCount();
    send();
    EXPECT_EQ(calls, Calls{"remover"});
    // The count had not changed inside the callback: removal takes effect at once for delivery,
    // but the reference is given up only when the dispatch is over.
    EXPECT_EQ(countDuringDispatch, countBefore);
    EXPECT_FALSE(victim->isRegistered());
    EXPECT_EQ(victim->getReferenceCount(), countBefore - 1);
    victim->release();
}

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringADispatchIsHeldOnce)
{
    auto* listener = custom("listener");
    dispatcher->addEventListenerWithFixedPriority(listener, 2);
    const unsigned countBefore = listener->getReferenceCount();
    // Removing and adding within one dispatch makes a pending release meet a new hold. The two
    // must cancel out, leaving one reference and one list entry.
    auto* toggler = custom("toggler", [&](EventCustom*) {
        dispatcher->removeEventListener(listener);
        dispatcher->addEventListenerWithFixedPriority(listener, 2);
    });
    dispatcher->addEventListenerWithFixedPriority(toggler, 1);
    send();
    EXPECT_EQ(listener->getReferenceCount(), countBefore);
    // With the toggler gone, the next event shows the plain state of the listener without changing
    // it again.
    dispatcher->removeEventListener(toggler);
    calls.clear();
    send();
    EXPECT_EQ(calls, Calls{"listener"});
    dispatcher->removeEventListener(listener);
    // A single removal gives back the single hold. A second one left behind would show here as an
    // unchanged count.
    EXPECT_EQ(listener->getReferenceCount(), countBefore - 1);
    calls.clear();
    send();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, NestedDispatchDoesNotShiftTheListOfTheOuterOne)
{
    auto* first = custom("first");
    auto* late = custom("late");
    int depth = 0;
    auto* nester = custom("nester", [&](EventCustom*) {
        // Only the outermost call gets past this. The nested event reaches this listener again and
        // would otherwise send without end.
        if (depth++ > 0)
            return;
        // The outer loop stands on the second of three entries. If the nested dispatch closed the
        // gap left by the first, "last" would move to the second place and the outer loop would
        // step past it.
        dispatcher->removeEventListener(first);
        send();
        dispatcher->addEventListenerWithFixedPriority(late, 4);
    });
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(nester, 2);
    dispatcher->addEventListenerWithFixedPriority(custom("last"), 3);
    send();
    // The nested event yields the second "nester" and the first "last", then the outer one carries
    // on to its own "last". The late listener was only queued.
    EXPECT_EQ(calls, (Calls{"first", "nester", "nester", "last", "last"}));
    calls.clear();
    send();
    EXPECT_EQ(calls, (Calls{"nester", "last", "late"}));
}

TEST_F(EventDispatcherTest, NestedDispatchDoesNotReorderTheListOfTheOuterOne)
{
    // Added first with an equal z-order, so this node starts out behind the second and is asked
    // after it.
    FakeNode* first = graph.addChild(graph.scene);
    FakeNode* second = graph.addChild(graph.scene);
    int depth = 0;
    add(custom("first"), first);
    add(custom("second", [&](EventCustom*) {
            if (depth++ > 0)
                return;
            // The first node comes to the front, then the same event is sent again.
            first->localZOrder = 1;
            graph.scene->children = {second, first};
            // Marks the order as outdated while the outer dispatch is still walking the list.
            // Sorting at once would put "second" into the next place, and the outer event would
            // call it again instead of "first".
            dispatcher->setDirtyForNode(first->node());
            send();
        }),
        second);
    send();
    // The nested event still uses the old order, and the new one applies from the next outermost
    // dispatch.
    EXPECT_EQ(calls, (Calls{"second", "second", "first", "first"}));
    calls.clear();
    send();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

TEST_F(EventDispatcherTest, ListenerAddedInANestedDispatchWaitsForTheOutermostToEnd)
{
    // Listens for "inner" while the outermost event is "ping", so the two event names have
    // separate listener lists.
    auto* late = custom("late", {}, "inner");
    dispatcher->addEventListenerWithFixedPriority(custom("inner", [&](EventCustom*) {
                                                      dispatcher->addEventListenerWithFixedPriority(late, 1);
                                                  }, "inner"),
                                                  2);
    dispatcher->addEventListenerWithFixedPriority(custom("outer", [&](EventCustom*) {
                                                      send("inner");
                                                      // The second send is the real check: if the queue
                                                      // were emptied at the end of the first inner
                                                      // dispatch, the late listener would already answer
                                                      // here.
                                                      send("inner");
                                                  }),
                                                  1);
    send();
    EXPECT_EQ(calls, (Calls{"outer", "inner", "inner"}));
    calls.clear();
    send("inner");
    // The inner callback has tried to add the late listener several times, yet it is called only
    // once. Its priority of 1 puts it before the other.
    EXPECT_EQ(calls, (Calls{"late", "inner"}));
}

TEST_F(EventDispatcherTest, StoppedEventReachesNoLaterListener)
{
    // Runs at -1, ahead of both the scene graph and the positive priorities, so one stop has to
    // hold across all three groups.
    dispatcher->addEventListenerWithFixedPriority(custom("stopper", [](EventCustom* e) { e->stopPropagation(); }),
                                                  -1);
    add(custom("scene"), graph.addChild(graph.scene));
    dispatcher->addEventListenerWithFixedPriority(custom("after"), 1);
    send();
    EXPECT_EQ(calls, Calls{"stopper"});
}

TEST_F(EventDispatcherTest, RemovingANodesListenersDuringADispatchAlsoDropsItsQueuedOnes)
{
    FakeNode* node = graph.addChild(graph.scene);
    auto* queued = custom("queued");
    dispatcher->addEventListenerWithFixedPriority(custom("remover", [&](EventCustom*) {
                                                      // Still waiting in the queue when the next call
                                                      // removes the node's listeners, so the removal has
                                                      // to search the queue as well as the list.
                                                      add(queued, node);
                                                      dispatcher->removeEventListenersForTarget(node->node());
                                                  }),
                                                  -1);
    add(custom("node"), node);
    send();
    EXPECT_EQ(calls, Calls{"remover"});
    EXPECT_FALSE(queued->isRegistered());
    calls.clear();
    // Also removes the remover, which would otherwise queue the listener again. What the last
    // event reaches is then only what was wrongly left over.
    dispatcher->removeAllEventListeners();
    send();
    EXPECT_TRUE(calls.empty());
}

// ---- Pausing and running nodes ----------------------------------------------

TEST_F(EventDispatcherTest, ListenerFollowsItsNodeInAndOutOfTheRunningScene)
{
    FakeNode* node = graph.addChild(graph.scene);
    // Set before adding, because the state of the node decides whether a new listener begins
    // paused.
    node->running = false;
    auto* listener = custom("node");
    add(listener, node);
    EXPECT_TRUE(listener->isPaused());
    send();
    EXPECT_TRUE(calls.empty());

    // The node's flag stays false, so it is this call that wakes the listener, not another look at
    // the node.
    dispatcher->resumeEventListenersForTarget(node->node());
    send();
    dispatcher->pauseEventListenersForTarget(node->node());
    send();
    // One entry out of three events: the first and the last met a paused listener.
    EXPECT_EQ(calls, Calls{"node"});
}

TEST_F(EventDispatcherTest, RecursivePauseAndRemovalReachTheDescendants)
{
    FakeNode* parent = graph.addChild(graph.scene);
    FakeNode* child = graph.addChild(parent);
    auto* parentListener = custom("parent");
    auto* childListener = custom("child");
    add(parentListener, parent);
    add(childListener, child);

    dispatcher->pauseEventListenersForTarget(parent->node(), true);
    EXPECT_TRUE(parentListener->isPaused());
    EXPECT_TRUE(childListener->isPaused());
    dispatcher->resumeEventListenersForTarget(parent->node(), true);
    EXPECT_FALSE(childListener->isPaused());

    // Without the recursive flag only the parent's own listener goes.
    dispatcher->removeEventListenersForTarget(parent->node());
    EXPECT_TRUE(childListener->isRegistered());
    // The parent has no listeners left by now, but the walk still has to go on to its child.
    dispatcher->removeEventListenersForTarget(parent->node(), true);
    EXPECT_FALSE(childListener->isRegistered());
}

// ---- Refusals and removal ---------------------------------------------------

TEST_F(EventDispatcherTest, RefusedListenersAreNeitherRegisteredNorRetained)
{
    FakeNode* node = graph.addChild(graph.scene);
    // No began callback is set, and that makes this kind of listener unfit for adding.
    auto* unavailable = engine::EventListenerTouchOneByOne::create();
    add(unavailable, node);
    EXPECT_FALSE(unavailable->isRegistered());
    // The one reference is the one from creation, so a refused listener has gained no hold that
    // somebody would have to give back.
    EXPECT_EQ(unavailable->getReferenceCount(), 1u);

    auto* withoutNode = custom("x");
    dispatcher->addEventListenerWithSceneGraphPriority(withoutNode, nullptr);
    // Zero is refused as a fixed priority, which leaves the negative values before the scene graph
    // and the positive ones after it.
    dispatcher->addEventListenerWithFixedPriority(withoutNode, 0);
    EXPECT_FALSE(withoutNode->isRegistered());
    EXPECT_EQ(withoutNode->getReferenceCount(), 1u);

    auto* twice = custom("twice");
    add(twice, node);
    add(twice, node);
    // Being registered already rules out a second registration, even of the other kind. The count
    // of 2 is the creation reference plus one hold.
    dispatcher->addEventListenerWithFixedPriority(twice, 1);
    EXPECT_EQ(twice->getReferenceCount(), 2u);
    send();
    EXPECT_EQ(calls, Calls{"twice"});
}

TEST_F(EventDispatcherTest, RemovingWhatWasNeverAddedDoesNothing)
{
    auto* listener = custom("x");
    dispatcher->removeEventListener(listener);
    dispatcher->removeEventListener(nullptr);
    // An ID without a list, like a node without listeners, is accepted and changes nothing.
    dispatcher->removeEventListenersForListenerID("nothing");
    dispatcher->removeEventListenersForTarget(graph.scene->node(), true);
    EXPECT_EQ(listener->getReferenceCount(), 1u);
}

TEST_F(EventDispatcherTest, RemovingByListenerIDLeavesOtherIDsAlone)
{
    // A custom listener is filed under its event name, so the same string serves as listener ID
    // for the removal below.
    dispatcher->addEventListenerWithFixedPriority(custom("ping"), 1);
    dispatcher->addEventListenerWithFixedPriority(custom("pong", {}, "pong"), 1);
    dispatcher->removeEventListenersForListenerID("ping");
    send("ping");
    send("pong");
    EXPECT_EQ(calls, Calls{"pong"});
}

TEST_F(EventDispatcherTest, RemoveAllKeepsTheForegroundAndBackgroundListeners)
{
    FakeNode* node = graph.addChild(graph.scene);
    // Removing everything spares the listeners for these two event names, whichever node they
    // belong to.
    add(custom("foreground", {}, "event_come_to_foreground"), node);
    add(custom("background", {}, "event_come_to_background"), node);
    add(custom("ping"), node);
    // A listener of another type shows that the removal is not limited to custom events.
    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](engine::EventKeyboard::KeyCode, engine::Event*) { calls.push_back("key"); };
    add(keyboard, node);

    dispatcher->removeAllEventListeners();
    for (const char* name : {"event_come_to_foreground", "event_come_to_background", "ping"})
        send(name);
    engine::EventKeyboard key(engine::EventKeyboard::KeyCode::KEY_ENTER, true);
    dispatcher->dispatchEvent(&key);
    EXPECT_EQ(calls, (Calls{"foreground", "background"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDropsEveryEvent)
{
    add(custom("ping"), graph.addChild(graph.scene));
    add(oneByOne("touch", false), graph.addChild(graph.scene));
    dispatcher->setEnabled(false);
    EXPECT_FALSE(dispatcher->isEnabled());
    send();
    sendTouch(EventTouch::EventCode::BEGAN);
    EXPECT_TRUE(calls.empty());
    dispatcher->setEnabled(true);
    send();
    // A single entry: the events sent while the dispatcher was disabled are lost and not delivered
    // later.
    EXPECT_EQ(calls, Calls{"ping"});
}

TEST_F(EventDispatcherTest, DestroyingTheDispatcherReleasesEveryListener)
{
    // Uses a name that removing everything would spare, so destruction has to release even those
    // listeners.
    auto* listener = custom("ping", {}, "event_come_to_foreground");
    listener->retain();
    add(listener, graph.addChild(graph.scene));
    // One reference from creation, one taken by the test and one held by the dispatcher.
    EXPECT_EQ(listener->getReferenceCount(), 3u);
    dispatcher->release();
    // TearDown releases the member again, so it needs a live dispatcher in place of the destroyed
    // one.
    dispatcher = new engine::EventDispatcher();
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    EXPECT_FALSE(listener->isRegistered());
    listener->release();
}

TEST_F(EventDispatcherTest, WithoutANodeGraphNoNodeRunsAndListenersStayPaused)
{
    // Without a graph the dispatcher has nobody to ask whether a node is running, and takes the
    // answer to be no.
    dispatcher->setNodeGraph(nullptr);
    auto* listener = custom("ping");
    add(listener, graph.addChild(graph.scene));
    EXPECT_TRUE(listener->isPaused());
    // The scene's first child is the node added above. An explicit resume works without the graph,
    // and the event still reaches the listener.
    dispatcher->resumeEventListenersForTarget(graph.scene->children[0]->node());
    send();
    EXPECT_EQ(calls, Calls{"ping"});
}

} // namespace
