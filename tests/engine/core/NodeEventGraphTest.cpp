/*
 * Checks the adapter through which the event dispatcher learns about the node tree: z orders,
 * children, running state and the running scene. The fixture joins a dispatcher, the graph and a
 * root node, and each listening child appends its name to a shared list when a ping reaches it.
 * The order of that list shows the order in which the dispatcher asked the nodes.
 */
#include "engine/core/NodeEventGraph.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Node.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::EventDispatcher;
using engine::Node;

namespace {

using Log = std::vector<std::string>;

// Scene-graph listeners are asked from the node drawn last to the node drawn first.
class NodeEventGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = new EventDispatcher();
        dispatcher->setNodeGraph(&graph);
        root = make();
        graph.setRunningScene(root);
    }
    // The order matters: the graph forgets the root before the pool lets go of the nodes, and the
    // nodes go while the dispatcher they were given still exists. Only then is the graph detached
    // and the dispatcher released.
    void TearDown() override
    {
        graph.setRunningScene(nullptr);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        dispatcher->setNodeGraph(nullptr);
        dispatcher->release();
    }

    // The node is autoreleased, so nothing here deletes it; clearing the pool in TearDown drops
    // that reference.
    Node* make()
    {
        Node* node = Node::create();
        node->setEventDispatcher(dispatcher);
        return node;
    }

    /// A child of the root with a listener that records `name`.
    Node* listeningChild(const std::string& name, int z)
    {
        Node* node = make();
        root->addChildWithZOrder(node, z);
        dispatcher->addEventListenerWithSceneGraphPriority(
            engine::EventListenerCustom::create("ping", [this, name](engine::EventCustom*) { heard.push_back(name); }),
            node);
        return node;
    }

    void ping()
    {
        // Each ping starts from an empty list, so an expectation covers that ping alone.
        heard.clear();
        engine::EventCustom event("ping");
        dispatcher->dispatchEvent(&event);
    }

    engine::NodeEventGraph graph;
    EventDispatcher* dispatcher = nullptr;
    Node* root = nullptr;
    Log heard;
};

TEST_F(NodeEventGraphTest, AnswersFromTheNodes)
{
    Node* child = listeningChild("child", 3);
    child->setGlobalZOrder(2.5f);
    EXPECT_EQ(graph.getRunningScene(), root);
    EXPECT_EQ(graph.getLocalZOrder(child), 3);
    EXPECT_EQ(graph.getGlobalZOrder(child), 2.5f);
    // Being the graph's running scene does not make the root or its children run; onEnter has not
    // been called here.
    EXPECT_FALSE(graph.isRunning(child));
    EXPECT_EQ(graph.getChildren(root), std::vector<Node*>{child});
}

TEST_F(NodeEventGraphTest, TheNodeDrawnLastHearsFirstAndZChangesReorder)
{
    Node* low = listeningChild("low", 0);
    listeningChild("high", 1);
    // Starts the root and its children, since listeners tied to a node that is not running are not
    // called.
    root->onEnter();
    // The frame's visit sorts the children before any input arrives.
    root->sortAllChildren();
    ping();
    EXPECT_EQ(heard, (Log{"high", "low"}));

    low->setLocalZOrder(2);
    root->sortAllChildren();
    ping();
    EXPECT_EQ(heard, (Log{"low", "high"}));

    // Global z outranks local z: at -1 the node is drawn before "high", which has the default 0,
    // and so hears last despite its local z of 2. The children need no new sort for this.
    low->setGlobalZOrder(-1);
    ping();
    EXPECT_EQ(heard, (Log{"high", "low"}));
    // Balances onEnter, so that the nodes are no longer running when TearDown lets them go.
    root->onExit();
}

} // namespace
