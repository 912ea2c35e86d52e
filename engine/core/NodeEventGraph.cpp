/*
 * Forwards the dispatcher's questions to the node itself; there is no null check, so `node` must
 * be a live one.
 */
#include "engine/core/NodeEventGraph.h"

#include "engine/core/Node.h"

namespace engine {

bool NodeEventGraph::isRunning(Node* node) const
{
    return node->isRunning();
}

int NodeEventGraph::getLocalZOrder(Node* node) const
{
    return node->getLocalZOrder();
}

float NodeEventGraph::getGlobalZOrder(Node* node) const
{
    return node->getGlobalZOrder();
}

std::vector<Node*> NodeEventGraph::getChildren(Node* node) const
{
    // Copies the pointers, so the result does not follow later changes to the children.
    const Vector<Node*>& children = node->getChildren();
    return std::vector<Node*>(children.begin(), children.end());
}

} // namespace engine
