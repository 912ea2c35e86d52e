/*
 * Runs actions that complete in one step against a node and checks what they leave behind:
 * function calls, position, visibility and the link to the parent. The actions go through drive,
 * which starts an action on a target and then steps it by the listed times, so no manager update
 * is needed. Reverses and clones are driven the same way as originals, and a null target checks
 * that a restarted action forgets the node it had before.
 */
#include "engine/core/actions/ActionInstant.h"

#include "support/ActionTestSupport.h"

#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::ActionInstant;
using engine::Node;
using engine::Point;
using testing_support::drive;

namespace {

using ActionInstantTest = testing_support::ActionFixture;

TEST_F(ActionInstantTest, CallFunctionsRunOnceWhenStepped)
{
    Node* node = makeNode();
    int calls = 0;
    Node* seen = nullptr;
    engine::CallFunc* plain = engine::CallFunc::create([&calls] { ++calls; });
    engine::CallFuncN* withNode = engine::CallFuncN::create([&seen](Node* target) { seen = target; });
    // The size of the step has no bearing on an instant action: 123 seconds still give one call,
    // as 0 does for the next one.
    drive(plain, node, {123.0f});
    drive(withNode, node, {0.0f});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node);

    // Empty functions do nothing.
    drive(engine::CallFunc::create(nullptr), node, {0.0f});
    drive(engine::CallFuncN::create(nullptr), node, {0.0f});
}

TEST_F(ActionInstantTest, InstantActionsChangeTheirTarget)
{
    Node* node = makeNode();
    drive(engine::Place::create(Point(12, -3)), node, {0.0f});
    EXPECT_EQ(node->getPosition(), Point(12, -3));
    drive(engine::Hide::create(), node, {0.0f});
    EXPECT_FALSE(node->isVisible());
    drive(engine::Show::create(), node, {0.0f});
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionInstantTest, RemoveSelfCleansUpOnlyWhenAsked)
{
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "cleanup" : "no cleanup");
        // Neither runs, so removal does not pause what cleanup would drop.
        Node* parent = makeNode(false);
        Node* child = makeNode(false);
        parent->addChild(child);
        int ticks = 0;
        // The callback is registered with the child as its target, so cleanup can find and drop
        // it. The update below then leaves ticks at 0, while a removal without cleanup leaves the
        // callback in place and ticks becomes 1.
        child->getScheduler()->schedulePerFrameUpdate([&ticks](float) { ++ticks; }, child, 0, false);
        drive(engine::RemoveSelf::create(cleanup), child, {0.0f});
        EXPECT_EQ(child->getParent(), nullptr);
        child->getScheduler()->update(0.1f);
        EXPECT_EQ(ticks, cleanup ? 0 : 1);
        // Without cleanup the callback is still scheduled here, and it holds a reference to ticks,
        // which ends with this pass of the loop. A later scheduler update would write to a dead
        // variable.
        child->getScheduler()->unscheduleAllForTarget(child);
    }
    EXPECT_TRUE(engine::RemoveSelf::create()->clone() != nullptr);
}

TEST_F(ActionInstantTest, ReversesAndClonesUndoOrRepeatTheAction)
{
    Node* node = makeNode();
    struct Case {
        const char* name;
        ActionInstant* action;
        std::function<bool()> applied;
    };
    // The cases share one node, so their order matters. Each visibility case starts from the
    // opposite state: the reversed Show hides the node, the reversed Hide shows it again, and the
    // two clones repeat that. Reordered, a case could pass without having done anything.
    const Case cases[] = {
        {"Show reversed hides", engine::Show::create()->reverse(), [node] { return !node->isVisible(); }},
        {"Hide reversed shows", engine::Hide::create()->reverse(), [node] { return node->isVisible(); }},
        {"Place reversed places there", engine::Place::create(Point(5, 6))->reverse(),
         [node] { return node->getPosition() == Point(5, 6); }},
        {"Place cloned", engine::Place::create(Point(7, 8))->clone(),
         [node] { return node->getPosition() == Point(7, 8); }},
        {"Hide cloned", engine::Hide::create()->clone(), [node] { return !node->isVisible(); }},
        {"Show cloned", engine::Show::create()->clone(), [node] { return node->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        drive(c.action, node, {0.0f});
        EXPECT_TRUE(c.applied());
    }

    int calls = 0;
    engine::CallFunc* call = engine::CallFunc::create([&calls] { ++calls; });
    // A function has no opposite, so the reverse calls the same function again. Reverse and clone
    // add one call each, which gives the 2 expected below, and the reversed CallFuncN must still
    // pass on its target.
    drive(call->reverse(), node, {0.0f});
    drive(call->clone(), node, {0.0f});
    Node* seen = nullptr;
    engine::CallFuncN* callN = engine::CallFuncN::create([&seen](Node* target) { seen = target; });
    drive(callN->reverse(), node, {0.0f});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, node);
}

TEST_F(ActionInstantTest, InstantActionsWithoutATargetDoNothing)
{
    Node* parent = makeNode();
    Node* node = makeNode();
    parent->addChild(node);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (ActionInstant* action : {static_cast<ActionInstant*>(engine::Place::create(Point(1, 1))),
                                  static_cast<ActionInstant*>(engine::Hide::create()),
                                  static_cast<ActionInstant*>(engine::RemoveSelf::create())}) {
        // Started on the node once, then again on nothing: the node must not change.
        action->startWithTarget(node);
        // Starting on null must replace the node from the line above. If the old target were kept,
        // this step would move, hide or detach the node.
        drive(action, nullptr, {0.0f});
    }
    EXPECT_EQ(node->getPosition(), Point::ZERO);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getParent(), parent);
}

} // namespace
