#pragma once
/// What the EventDispatcher needs to know about the scene graph.
///
/// The dispatcher orders scene-graph listeners by their node's place in the
/// running scene and follows nodes' children for recursive pause, resume and
/// removal. It asks these questions through this interface and never touches
/// a node otherwise, so the event system does not depend on the node classes.
/// Node pointers are only passed back here, never dereferenced elsewhere.

#include <vector>

namespace engine {

class Node;

class EventNodeGraph {
public:
    virtual ~EventNodeGraph() = default;

    /// The root of the running scene, null when no scene runs.
    virtual Node* getRunningScene() const = 0;

    /// Whether the node is between its onEnter and onExit.
    virtual bool isRunning(Node* node) const = 0;

    /// The node's z order among its siblings.
    virtual int getLocalZOrder(Node* node) const = 0;

    /// The node's z order for rendering and input.
    virtual float getGlobalZOrder(Node* node) const = 0;

    /// The node's children in their current stored order.
    virtual std::vector<Node*> getChildren(Node* node) const = 0;
};

} // namespace engine
