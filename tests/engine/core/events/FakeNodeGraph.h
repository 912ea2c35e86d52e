#pragma once
/// A scene graph of plain records for the event dispatcher's tests.
///
/// The dispatcher only passes node pointers back to its EventNodeGraph, so a
/// record's address stands in for a node.

#include "engine/core/events/EventNodeGraph.h"

#include <deque>
#include <vector>

namespace testing_support {

struct FakeNode {
    int localZOrder = 0;
    float globalZOrder = 0.0f;
    bool running = true;
    std::vector<FakeNode*> children;

    engine::Node* node() { return reinterpret_cast<engine::Node*>(this); }
};

class FakeNodeGraph : public engine::EventNodeGraph {
public:
    /// A running scene root.
    FakeNodeGraph() { scene = make(); }

    /// A detached record, running unless told otherwise.
    FakeNode* make() { return &_nodes.emplace_back(); }

    /// A record appended to `parent`'s children with local z order `localZOrder`.
    FakeNode* addChild(FakeNode* parent, int localZOrder = 0)
    {
        FakeNode* child = make();
        child->localZOrder = localZOrder;
        parent->children.push_back(child);
        return child;
    }

    engine::Node* getRunningScene() const override { return scene ? scene->node() : nullptr; }
    bool isRunning(engine::Node* node) const override { return of(node)->running; }
    int getLocalZOrder(engine::Node* node) const override { return of(node)->localZOrder; }
    float getGlobalZOrder(engine::Node* node) const override { return of(node)->globalZOrder; }
    std::vector<engine::Node*> getChildren(engine::Node* node) const override
    {
        std::vector<engine::Node*> children;
        for (FakeNode* child : of(node)->children)
            children.push_back(child->node());
        return children;
    }

    FakeNode* scene = nullptr;

private:
    static FakeNode* of(engine::Node* node) { return reinterpret_cast<FakeNode*>(node); }

    std::deque<FakeNode> _nodes;
};

} // namespace testing_support
