/*
 * Checks how the manager holds actions per node and walks them on update. Running an action puts
 * it in an entry for its node; an update steps the actions of unpaused entries, and an entry left
 * empty goes away. Many tests read reference counts to see whether an entry or action is still
 * held, since an entry retains its node. Others add or remove actions from inside a step, where
 * the walk must neither skip nor repeat its neighbours. The last test uses the director's shared
 * manager and scheduler instead of the fixture's.
 */
#include "engine/core/actions/ActionManager.h"

#include "support/ActionTestSupport.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/Sequence.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using engine::CallFunc;
using engine::Node;
using testing_support::ProbeAction;

namespace {

using ActionManagerTest = testing_support::ActionFixture;

TEST_F(ActionManagerTest, AnInstantActionTakesEffectAtTheNextUpdateAndLeavesNoEntry)
{
    Node* node = makeNode();
    // This count is the baseline for seeing the entry from outside: one more while the entry
    // exists, the same again once it is gone.
    const unsigned int before = node->getReferenceCount();
    int calls = 0;
    node->runAction(CallFunc::create([&calls] { ++calls; }));
    EXPECT_EQ(calls, 0) << "runAction only starts the action";
    EXPECT_EQ(node->getReferenceCount(), before + 1) << "the entry retains its target";

    manager->update(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getReferenceCount(), before) << "the emptied entry is gone";
    manager->update(0.016f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerTest, AnActionRemovingAllActionsOfItsTargetIsReleasedOnce)
{
    Node* node = makeNode();
    drainPool();
    const unsigned int before = node->getReferenceCount();
    ProbeAction* later = ProbeAction::create(1.0f);
    // The test's own reference keeps the probe readable after the manager has let go of it.
    later->retain();
    bool called = false;
    CallFunc* wipe = CallFunc::create([&] {
        manager->removeAllActionsFromTarget(node);
        called = true;
    });
    wipe->retain();
    node->runAction(wipe);
    node->runAction(later);
    // Draining the pool drops the references still pending from create, so the counts below show
    // just what the manager and the test hold.
    drainPool();

    manager->update(0.016f);
    EXPECT_TRUE(called);
    EXPECT_EQ(later->steps, 0) << "removed before its turn";
    EXPECT_EQ(wipe->getReferenceCount(), 1u) << "only the test's own reference is left";
    EXPECT_EQ(node->getReferenceCount(), before);
    wipe->release();
    later->release();
}

TEST_F(ActionManagerTest, RemovalsDuringAStepKeepTheWalkInPlace)
{
    // The middle one of three actions removes one of them from inside its step.
    struct Case {
        const char* name;
        int removed;
        int stepsInThatFrame[3];
    };
    const Case cases[] = {
        {"an earlier action", 0, {1, 1, 1}},
        {"itself", 1, {1, 1, 1}},
        {"a later action", 2, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = makeNode();
        ProbeAction* probes[3];
        for (ProbeAction*& probe : probes) {
            probe = ProbeAction::create(10.0f);
            node->runAction(probe);
            probe->retain();
        }
        drainPool();
        // This update uses up the first, zero-time step. The counters are then reset so that they
        // cover just the frame in which the removal happens.
        manager->update(0.1f);
        for (ProbeAction* probe : probes)
            probe->steps = 0;
        ProbeAction* removed = probes[c.removed];
        // Removal shifts the actions behind it forward while the walk is under way. Taking out
        // index 0 or 1 moves the third action to index 1, so a walk that went on to index 2 would
        // miss it. Taking out index 2 must end the walk before that action gets its turn.
        probes[1]->onStep = [this, removed] { manager->removeAction(removed); };

        manager->update(0.1f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(probes[i]->steps, c.stepsInThatFrame[i]) << "action " << i;
        const int removedSteps = removed->steps;
        // If the middle action is still held, its callback asks once more for an action that is
        // already gone. That request must change nothing.
        manager->update(0.1f);
        EXPECT_EQ(removed->steps, removedSteps) << "the removed action is not stepped again";
        manager->removeAllActionsFromTarget(node);
        for (ProbeAction* probe : probes) {
            EXPECT_EQ(probe->getReferenceCount(), 1u) << "salvage leaves no reference behind";
            probe->release();
        }
    }
}

TEST_F(ActionManagerTest, ANodeThatIsNotRunningGetsAPausedEntryUntilItEnters)
{
    Node* node = makeNode(false);
    ProbeAction* probe = ProbeAction::create(1.0f);
    node->runAction(probe);
    manager->update(0.5f);
    EXPECT_TRUE(probe->updates.empty());

    // Entering resumes the entry. The half second spent paused is not made up for: the first
    // update after this gives progress 0 and the second 0.5.
    node->onEnter();
    manager->update(0.5f);
    manager->update(0.5f);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.5f}));

    node->onExit();
    manager->update(0.5f);
    EXPECT_EQ(probe->updates.size(), 2u) << "leaving pauses the actions, keeping their state";
}

TEST_F(ActionManagerTest, AnExistingEntryKeepsItsPausedFlag)
{
    Node* node = makeNode();
    node->runAction(ProbeAction::create(1.0f));
    manager->pauseTarget(node);
    ProbeAction* second = ProbeAction::create(1.0f);
    // The node is running, but its entry already exists and is paused. The second action joins
    // that entry and waits with it, so running a new action does not undo a pause.
    node->runAction(second);
    manager->update(0.5f);
    EXPECT_EQ(second->steps, 0);
}

TEST_F(ActionManagerTest, PausingATargetWithoutActionsCreatesNothing)
{
    Node* node = makeNode();
    const unsigned int before = node->getReferenceCount();
    // The pause has no entry to be stored in, and it is not remembered for an entry made later.
    manager->pauseTarget(node);
    manager->resumeTarget(node);
    EXPECT_EQ(node->getReferenceCount(), before);
    ProbeAction* probe = ProbeAction::create(1.0f);
    node->runAction(probe);
    manager->update(0.1f);
    EXPECT_EQ(probe->steps, 1) << "a later entry takes the running node's flag";
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatchOnly)
{
    Node* node = makeNode();
    ProbeAction* first = ProbeAction::create(1.0f);
    ProbeAction* second = ProbeAction::create(1.0f);
    first->setTag(7);
    second->setTag(7);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(7), first);
    EXPECT_EQ(node->getActionByTag(8), nullptr);

    // Both actions carry tag 7, and the one added first goes. A second call would be needed to
    // remove the other.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), second);
    manager->update(0.1f);
    EXPECT_EQ(first->steps, 0);
    EXPECT_EQ(second->steps, 1);
    EXPECT_EQ(first->stops, 0) << "removal from outside does not stop";
}

TEST_F(ActionManagerTest, AnActionAddedTwiceIsSteppedTwicePerFrame)
{
    Node* node = makeNode();
    ProbeAction* probe = ProbeAction::create(1.0f);
    node->runAction(probe);
    // Both additions hold the same object, so they share one clock. The single update of 0.25
    // steps it twice: the first step sets the clock to zero, the second adds 0.25.
    node->runAction(probe);
    manager->update(0.25f);
    EXPECT_EQ(probe->steps, 2);
    EXPECT_EQ(probe->updates, (std::vector<float>{0.0f, 0.25f}));
}

TEST_F(ActionManagerTest, EntriesAreVisitedInCreationOrderIncludingNewOnes)
{
    std::vector<std::string> order;
    Node* a = makeNode();
    Node* b = makeNode();
    Node* c = makeNode();
    // The order follows the first runAction on each node, not the order in which the nodes were
    // made, so b comes before a. The entry for c is added at the end during the walk and is still
    // reached in the same update.
    b->runAction(CallFunc::create([&] {
        order.push_back("b");
        c->runAction(CallFunc::create([&] { order.push_back("c"); }));
    }));
    a->runAction(CallFunc::create([&] { order.push_back("a"); }));
    manager->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(ActionManagerTest, AnActionRunOnTwoNodesLeavesBothEntriesWhenDone)
{
    Node* first = makeNode();
    Node* second = makeNode();
    const unsigned int firstBefore = first->getReferenceCount();
    const unsigned int secondBefore = second->getReferenceCount();
    int calls = 0;
    CallFunc* shared = CallFunc::create([&calls] { ++calls; });
    first->runAction(shared);
    second->runAction(shared); // its start target is now the second node

    // The finished action must be taken out of the entry being walked. Its own target is the
    // second node, so a removal that went by that target would leave the first entry in place,
    // along with its reference to the first node.
    manager->update(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(first->getReferenceCount(), firstBefore);
    EXPECT_EQ(second->getReferenceCount(), secondBefore);
    manager->update(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionManagerTest, RemovingItsOwnNodeDuringAStepIsSafe)
{
    // A node whose last holders are its parent and its entry.
    class Watched : public Node {
    public:
        explicit Watched(bool* destroyed) : _destroyed(destroyed) {}
        ~Watched() override { *_destroyed = true; }

    private:
        // Points at a local variable of the test, which has to outlive the node because the
        // destructor writes through it.
        bool* _destroyed;
    };
    bool destroyed = false;
    Node* parent = makeNode();
    auto* child = new Watched(&destroyed);
    child->setActionManager(manager);
    parent->addChild(child);
    // Gives up the reference that came with new. The parent now holds the child, and running an
    // action adds the entry's hold.
    child->release();
    ProbeAction* other = ProbeAction::create(1.0f);
    other->retain();
    // A zero delay lasts two steps, so the removal falls in the second update. By then the other
    // action has had its one step from the first update, and the cleanup takes it away before it
    // gets another.
    child->runAction(engine::Sequence::create(engine::DelayTime::create(0.0f), engine::RemoveSelf::create(), nullptr));
    child->runAction(other);
    drainPool();

    manager->update(0.1f);
    EXPECT_FALSE(destroyed);
    manager->update(0.1f); // the delay ends and the child removes itself with cleanup
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(destroyed) << "its entry was deleted after its turn";
    EXPECT_EQ(other->steps, 1) << "the cleanup took the later action before its turn";
    EXPECT_EQ(other->getReferenceCount(), 1u);
    other->release();
}

TEST_F(ActionManagerTest, CleanupAndAnotherManagerDropTheNodesActions)
{
    Node* node = makeNode();
    const unsigned int before = node->getReferenceCount();
    node->runAction(ProbeAction::create(1.0f));
    node->cleanup();
    EXPECT_EQ(node->getReferenceCount(), before);

    node->runAction(ProbeAction::create(1.0f));
    auto* other = new engine::ActionManager();
    node->setActionManager(other);
    EXPECT_EQ(node->getReferenceCount(), before) << "the old manager's entry went";
    EXPECT_EQ(node->getActionManager(), other);
    // The node goes back to the fixture's manager before the test gives up its reference to the
    // other one, so it is not left using a manager that may be gone.
    node->setActionManager(manager);
    other->release();
}

TEST_F(ActionManagerTest, RemoveActionIgnoresWhatItDoesNotHold)
{
    Node* node = makeNode();
    ProbeAction* held = ProbeAction::create(1.0f);
    manager->removeAction(nullptr);
    manager->removeAction(held); // empty manager
    node->runAction(held);
    ProbeAction* stranger = ProbeAction::create(1.0f);
    // The stranger has a target whose entry exists, yet it was not added to that entry. Finding
    // the entry is therefore not enough; the action itself must be found in it.
    stranger->startWithTarget(node);
    manager->removeAction(stranger);
    manager->removeActionByTag(3, node);
    manager->removeAllActionsFromTarget(nullptr);
    // No tag was set on the probe, so it still carries INVALID_TAG and can be looked up by it.
    // This shows that the calls above left it in place.
    EXPECT_EQ(manager->getActionByTag(engine::Action::INVALID_TAG, node), held);
}

TEST_F(ActionManagerTest, ActionDescriptionCarriesTheTag)
{
    ProbeAction* probe = ProbeAction::create(1.0f);
    probe->setTag(42);
    EXPECT_EQ(probe->getDescription(), "<Action | Tag = 42");
}

TEST(DirectorActionManagerTest, ActionsRunBeforeEveryOtherPerFrameUpdate)
{
    engine::Director* director = engine::Director::getInstance();
    engine::ActionManager* actions = director->getActionManager();
    ASSERT_NE(actions, nullptr);
    engine::Scheduler* scheduler = director->getScheduler();
    Node* node = Node::create();
    node->retain();
    EXPECT_EQ(node->getActionManager(), actions);
    node->onEnter();

    std::vector<std::string> order;
    // Lower priorities run first, and this one is just above the smallest int. The action still
    // has to come before it.
    scheduler->schedulePerFrameUpdate([&order](float) { order.push_back("update"); }, node, INT_MIN + 1, false);
    node->runAction(CallFunc::create([&order] { order.push_back("action"); }));
    scheduler->update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update"}));

    // The director's scheduler and manager outlive this test, while the callback refers to the
    // local order vector. Cleanup takes the node's callback and actions out before that vector
    // ends.
    node->cleanup();
    node->release();
    // There is no fixture here to empty the pool, so the test drops the pending references itself.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
