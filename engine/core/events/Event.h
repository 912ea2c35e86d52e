#pragma once
/// The base of every event sent through the EventDispatcher.
///
/// Events are short-lived plain objects: the sender builds one (usually on its
/// own stack), hands it to the dispatcher and destroys it. They are never
/// autoreleased.

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    /// The kind of an event; the numbers are fixed.
    enum class Type {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        CUSTOM = 4,
    };

    explicit Event(Type type);
    ~Event() override;

    Type getType() const { return _type; }

    /// Stop the propagation: no further listener receives this event.
    void stopPropagation() { _isStopped = true; }

    /// Whether a callback has stopped the propagation.
    bool isStopped() const { return _isStopped; }

    /// The node of the listener being called; does not retain it.
    Node* getCurrentTarget() const { return _currentTarget; }

    /// Set by the dispatcher before each callback.
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace engine
