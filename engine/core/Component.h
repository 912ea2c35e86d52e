#pragma once
/// The base of behaviours that a node can carry by name.
///
/// A component is reference counted; its node container retains it and sets
/// its owner (not retained) while it is attached. Subclasses override the
/// three hooks; the base ones do nothing.
///
/// Usage:
/// \code
/// class Blink : public Component {
///     void update(float dt) override { ... getOwner() ... }
/// };
/// node->addComponent(blink);   // blink->getName() is its key
/// \endcode

#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Node;

class Component : public Ref {
public:
    /// The key under which a node keeps this component.
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    /// The node this component is attached to (not retained), null when detached.
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

    /// Called once the component is attached to its owner.
    virtual void onEnter() {}

    /// Called before the component is detached from its owner.
    virtual void onExit() {}

    /// Called with the frame's delta time from the owner's update.
    virtual void update(float dt) { (void)dt; }

protected:
    Component() = default;

private:
    std::string _name;
    Node* _owner = nullptr;
};

} // namespace engine
