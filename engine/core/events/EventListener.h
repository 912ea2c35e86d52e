#pragma once
/// The base of the listeners through which nodes receive events.
///
/// A listener belongs to one event stream, named by its listener ID. It starts
/// paused and unregistered; the EventDispatcher registers it when it is added
/// (retaining it) and resumes it while its node is running. The listener refers
/// to its node without retaining it.

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

#include <functional>
#include <new>
#include <string>
#include <utility>

namespace engine {

class Event;
class Node;

class EventListener : public Ref {
public:
    /// The kind of a listener; the numbers are fixed.
    enum class Type {
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        CUSTOM = 6,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    /// Whether the callbacks the dispatcher needs are set; the dispatcher refuses
    /// a listener for which this is false.
    virtual bool checkAvailable() = 0;

    /// A fresh listener of the same kind with copies of the callbacks:
    /// autoreleased, unregistered, paused and without node or priority.
    virtual EventListener* clone() = 0;

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }

    /// The dispatcher holds this listener.
    bool isRegistered() const { return _isRegistered; }

    /// A paused listener is skipped by dispatch.
    bool isPaused() const { return _paused; }

    /// 0 for a listener ordered by its node, else the number that orders it.
    int getFixedPriority() const { return _fixedPriority; }

    /// The node whose place in the scene orders this listener; not retained.
    Node* getAssociatedNode() const { return _node; }

protected:
    EventListener();

    /// Store the kind, the ID and the generic callback; the listener stays
    /// paused and unregistered.
    [[nodiscard]] bool init(Type type, const ListenerID& listenerID,
                            std::function<void(Event*)> callback);

    /// The generic entry the dispatcher calls for events other than touches.
    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;

    Type _type = Type::CUSTOM;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
};

} // namespace engine
