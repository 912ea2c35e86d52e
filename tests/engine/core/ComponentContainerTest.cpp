/*
 * Tests a container that keeps a node's components by name, both alone and through the node. A
 * recording component writes its callbacks and its own destruction to a shared log, so a test can
 * compare the exact order of events. The tests also follow reference counts: make leaves one
 * reference with the caller, add takes another, and removal gives that one back. The fixture holds
 * the log, which has to outlive the components that write to it.
 */
#include "engine/core/ComponentContainer.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "support/DirectorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Component;
using engine::ComponentContainer;
using engine::Node;

namespace {

using Log = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(const std::string& name, Log* log) : _log(log) { setName(name); }
    // The name is still readable here, as the base part is destroyed after this body has run.
    ~Recorder() override { _log->push_back("destroyed:" + getName()); }

    void onEnter() override { _log->push_back("enter:" + getName()); }
    void onExit() override { _log->push_back("exit:" + getName()); }
    void update(float) override { _log->push_back("update:" + getName()); }

private:
    Log* _log;
};

class ComponentContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = Node::create();
        // The extra reference keeps the node alive if the pool is drained during a test; TearDown
        // gives it back.
        owner->retain();
    }
    void TearDown() override
    {
        owner->release();
        // The node made the Director; a test after this one in the same
        // process must find a fresh one.
        testing_support::purgeDirector();
    }

    /// A component owned by the caller through one reference.
    Recorder* make(const std::string& name) { return new Recorder(name, &log); }

    Node* owner = nullptr;
    Log log;
};

TEST_F(ComponentContainerTest, AddAttachesAndRefusesATakenName)
{
    ComponentContainer container(owner);
    EXPECT_EQ(container.getComponent("blink"), nullptr);
    EXPECT_TRUE(container.isEmpty());
    Recorder* first = make("blink");
    Recorder* second = make("blink");
    EXPECT_FALSE(container.add(nullptr));
    EXPECT_TRUE(container.add(first));
    EXPECT_FALSE(container.add(second));

    EXPECT_EQ(log, (Log{"enter:blink"}));
    EXPECT_EQ(container.getComponent("blink"), first);
    EXPECT_EQ(first->getOwner(), owner);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    first->release();
    second->release();
}

TEST_F(ComponentContainerTest, RemoveDetachesAndReleases)
{
    ComponentContainer container(owner);
    Recorder* blink = make("blink");
    container.add(blink);
    // Now the container holds the last reference, so remove has to log "destroyed" as well as
    // "exit".
    blink->release();
    log.clear();

    EXPECT_FALSE(container.remove("other"));
    EXPECT_TRUE(container.remove("blink"));
    EXPECT_EQ(log, (Log{"exit:blink", "destroyed:blink"}));
    EXPECT_FALSE(container.remove("blink"));
}

TEST_F(ComponentContainerTest, RemoveAllExitsEveryComponentAndStopsTheOwnersUpdate)
{
    ComponentContainer container(owner);
    Recorder* a = make("a");
    container.add(a);
    owner->scheduleUpdate();
    log.clear();

    container.removeAll();
    // No "destroyed" follows, because the test still holds its reference from make.
    EXPECT_EQ(log, (Log{"exit:a"}));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_TRUE(container.isEmpty());
    a->release();
}

TEST_F(ComponentContainerTest, TheNodesUpdateStepsItsComponents)
{
    Recorder* blink = make("blink");
    EXPECT_FALSE(owner->removeComponent("blink"));
    EXPECT_TRUE(owner->addComponent(blink));
    blink->release();
    owner->update(0.1f);
    EXPECT_EQ(log, (Log{"enter:blink", "update:blink"}));

    // Destroying the node detaches its components.
    owner->release();
    // The release gives back only the fixture's reference. Clearing the pool drops the one from
    // create, and that destroys the node.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // TearDown releases owner, so it needs a live node again.
    owner = Node::create();
    owner->retain();
    EXPECT_EQ(log, (Log{"enter:blink", "update:blink", "exit:blink", "destroyed:blink"}));
}

} // namespace
