/*
 * Keeps a node's components in a map made on first use and drives their hooks around each change
 * of owner. Attaching sets the owner before the enter hook runs, and detaching clears it after the
 * exit hook, so both hooks can reach the node. Updates walk a copy of the map, so a component
 * taken out during a pass may still get that pass's update.
 */
#include "engine/core/ComponentContainer.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() = default;

Component* ComponentContainer::getComponent(const std::string& name) const
{
    return _components ? _components->at(name) : nullptr;
}

bool ComponentContainer::add(Component* component)
{
    if (!component)
        return false;
    if (!_components)
        _components = std::make_unique<Map<std::string, Component*>>();
    if (_components->at(component->getName()))
        return false;
    component->setOwner(_owner);
    _components->insert(component->getName(), component);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    Component* component = getComponent(name);
    if (!component)
        return false;
    // Holds the component until the function returns, because its exit hook may drop other
    // references and `name` may be the string inside the component itself.
    RefPtr<Component> keep(component);
    component->onExit();
    component->setOwner(nullptr);
    _components->erase(name);
    return true;
}

void ComponentContainer::removeAll()
{
    if (_components) {
        // Taken out first so that hooks adding or removing components cannot
        // change the map being walked.
        std::unique_ptr<Map<std::string, Component*>> components = std::move(_components);
        for (const auto& entry : *components) {
            entry.second->onExit();
            entry.second->setOwner(nullptr);
        }
    }
    // Runs even when no component was ever added.
    _owner->unscheduleUpdate();
}

void ComponentContainer::updateComponents(float dt)
{
    if (!_components)
        return;
    RefPtr<Node> keepOwner(_owner);
    // A copy: an update may add or remove components.
    const Map<std::string, Component*> components(*_components);
    for (const auto& entry : components)
        entry.second->update(dt);
}

} // namespace engine
