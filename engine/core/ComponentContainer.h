#pragma once
/// The named components of one node.
///
/// The container belongs to its node, which creates it on the first
/// `addComponent`; it does not retain the node. It retains every component it
/// holds. The map is created on the first `add` and freed by `removeAll`.
///
/// Usage:
/// \code
/// ComponentContainer components(node);
/// components.add(blink);              // blink->onEnter()
/// components.updateComponents(dt);    // blink->update(dt)
/// components.remove("blink");         // blink->onExit(), released
/// \endcode

#include "engine/core/Map.h"

#include <memory>
#include <string>

namespace engine {

class Component;
class Node;

class ComponentContainer {
public:
    /// A container without components for `owner` (not retained, must outlive it).
    explicit ComponentContainer(Node* owner);

    /// Releases every component without calling its hooks.
    virtual ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    /// The component called `name`, null when there is none.
    virtual Component* getComponent(const std::string& name) const;

    /// Attach `component` under its name: sets its owner, retains it and calls
    /// its onEnter. False, changing nothing, for null or when the name is taken.
    virtual bool add(Component* component);

    /// Detach the component called `name`: calls its onExit, clears its owner
    /// and releases it. False when there is none.
    virtual bool remove(const std::string& name);

    /// Detach every component (onExit on each, owner cleared), free the map,
    /// and stop the owner's per-frame update.
    virtual void removeAll();

    /// Call update (dt) on every component, the owner kept alive meanwhile.
    virtual void updateComponents(float dt);

    /// Whether no component is attached.
    bool isEmpty() const { return !_components || _components->empty(); }

private:
    Node* _owner;
    std::unique_ptr<Map<std::string, Component*>> _components;
};

} // namespace engine
