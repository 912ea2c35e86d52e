#pragma once
/// Answers the event dispatcher's questions about the scene graph from real nodes.
///
/// The dispatcher ranks scene-graph listeners by the drawing order of their
/// nodes in the running scene; this class walks `engine::Node` for it. The
/// running scene is set by whoever switches scenes (the Director) and is not
/// retained: it must be cleared before the scene is destroyed.
///
/// Usage:
/// \code
/// NodeEventGraph graph;
/// dispatcher->setNodeGraph(&graph);   // graph must outlive the dispatcher's use of it
/// graph.setRunningScene(scene);
/// \endcode

#include "engine/core/events/EventNodeGraph.h"

namespace engine {

class NodeEventGraph : public EventNodeGraph {
public:
    /// The root the dispatcher walks (not retained), null when no scene runs.
    void setRunningScene(Node* scene) { _runningScene = scene; }

    Node* getRunningScene() const override { return _runningScene; }
    bool isRunning(Node* node) const override;
    int getLocalZOrder(Node* node) const override;
    float getGlobalZOrder(Node* node) const override;
    std::vector<Node*> getChildren(Node* node) const override;

private:
    Node* _runningScene = nullptr;
};

} // namespace engine
