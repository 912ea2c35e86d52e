#pragma once
/// Helpers shared by the action tests: a fixture with its own action manager,
/// an interval action that records what it is told, and a driver that runs an
/// action by hand the way the manager does.

#include "engine/base/AutoreleasePool.h"
#include "engine/base/CreateWith.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Node.h"
#include "engine/core/Vector.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/actions/ActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace testing_support {

/// An interval action that records its updates, starts and stops, and may run
/// a hook inside its step.
class ProbeAction : public engine::ActionInterval {
public:
    static ProbeAction* create(float duration)
    {
        return engine::createWith("ProbeAction::create", new ProbeAction(),
                                  [&](ProbeAction* probe) { return probe->initWithDuration(duration); });
    }

    void startWithTarget(engine::Node* target) override
    {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override
    {
        ++stops;
        ActionInterval::stop();
    }
    void step(float dt) override
    {
        ++steps;
        if (onStep)
            onStep();
        ActionInterval::step(dt);
    }
    void update(float time) override { updates.push_back(time); }
    ProbeAction* reverse() override { return create(_duration); }
    ProbeAction* clone() const override { return create(_duration); }

    std::vector<float> updates;
    int starts = 0;
    int stops = 0;
    int steps = 0;
    std::function<void()> onStep;

private:
    ProbeAction() = default;
};

/// Start `action` on `target` and step it once per delta, as the manager would.
inline void drive(engine::Action* action, engine::Node* target, std::initializer_list<float> deltas)
{
    action->startWithTarget(target);
    for (float dt : deltas)
        action->step(dt);
}

/// Step `action` by `dt` until it is done, at most `limit` steps after the start;
/// returns the number of steps taken.
inline int driveUntilDone(engine::Action* action, engine::Node* target, float dt, int limit = 10000)
{
    action->startWithTarget(target);
    int steps = 0;
    while (steps < limit) {
        action->step(dt);
        ++steps;
        if (action->isDone())
            break;
    }
    return steps;
}

/// A fixture whose nodes run on an action manager of its own.
class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override { manager = new engine::ActionManager(); }

    void TearDown() override
    {
        // Entries retain their nodes: drop them before the nodes go.
        manager->removeAllActions();
        nodes.clear();
        drainPool();
        manager->release();
    }

    /// Drop the autorelease pool's references, as the end of a frame does; what
    /// is left of a count is then held by the fixture, the test or the manager.
    static void drainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    /// A node kept by the fixture, on the fixture's manager.
    engine::Node* makeNode(bool running = true)
    {
        engine::Node* node = engine::Node::create();
        node->setActionManager(manager);
        nodes.pushBack(node);
        if (running)
            node->onEnter();
        return node;
    }

    engine::ActionManager* manager = nullptr;
    engine::Vector<engine::Node*> nodes;
};

} // namespace testing_support
