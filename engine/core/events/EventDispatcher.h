#pragma once
/// Delivers events to the registered listeners in order of priority.
///
/// Listeners of one listener ID are asked in this order: negative fixed
/// priorities ascending, then scene-graph listeners from the node drawn last
/// down to the node drawn first, then positive fixed priorities ascending. The
/// first listener that stops the event ends its propagation.
///
/// Touches take two stages: one-by-one listeners claim single touches and may
/// swallow them; all-at-once listeners then receive the touches left over.
///
/// The dispatcher retains every listener it holds. Callbacks may add and
/// remove listeners and dispatch further events: during a dispatch additions
/// wait until the outermost dispatch ends, and removals only unregister (the
/// listener is skipped at once and released after the dispatch).
///
/// Usage:
/// \code
/// auto* listener = EventListenerCustom::create("director_after_draw", onDrawn);
/// dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
/// EventCustom event("director_after_draw");
/// dispatcher->dispatchEvent(&event);
/// \endcode

#include "engine/base/Ref.h"
#include "engine/core/events/EventListener.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Event;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class EventListenerVector;
class EventNodeGraph;
class EventTouch;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    /// Which order of one listener ID needs sorting (bits).
    enum class DirtyFlag : unsigned {
        NONE = 0,
        FIXED_PRIORITY = 1,
        SCENE_GRAPH_PRIORITY = 2,
        ALL = 3,
    };

    EventDispatcher();
    ~EventDispatcher() override;

    /// Register `listener` ordered by the place of `node` in the running scene
    /// and retain it. Refused (with a log line) when the listener is not
    /// available, already registered or the node is null. The listener is
    /// resumed at once when the node is running; during a dispatch it waits
    /// until the outermost dispatch ends.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);

    /// Register `listener` ordered by `fixedPriority` (below 0: before every
    /// scene-graph listener; above 0: after them), resume it and retain it.
    /// Refused like the scene-graph form, and for the priority 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    /// Unregister `listener` and drop its retain; during a dispatch it stays
    /// in its list, skipped, until the clean-up after a dispatch of its ID.
    /// Nothing for null or a listener that was never added.
    void removeEventListener(EventListener* listener);

    /// Remove every listener of `listenerID`, also those waiting to be added.
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);

    /// Remove every listener of `node`, and of its descendants when `recursive`.
    /// The node's destructor calls this so that no listener outlives its node.
    void removeEventListenersForTarget(Node* node, bool recursive = false);

    /// Remove every listener except those of "event_come_to_foreground" and
    /// "event_come_to_background".
    void removeAllEventListeners();

    /// Pause the listeners of `node` (and its descendants when `recursive`);
    /// their claimed touches are dropped.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);

    /// Resume the listeners of `node` (and its descendants when `recursive`)
    /// and re-sort them at the next dispatch.
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    /// The z order of `node` changed: the listeners of the node and of its
    /// descendants are re-sorted at the next dispatch.
    void setDirtyForNode(Node* node);

    /// Raise `flag` for `listenerID`.
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);

    /// Turn all dispatching on or off; turning it off drops every claimed touch.
    void setEnabled(bool isEnabled);
    bool isEnabled() const { return _isEnabled; }

    /// Deliver `event` to the listeners of its ID. Nothing while disabled.
    void dispatchEvent(Event* event);

    /// Where the dispatcher asks about nodes; does not retain it, it must
    /// outlive the dispatcher. Without one, no scene runs and no node runs.
    void setNodeGraph(const EventNodeGraph* nodeGraph) { _nodeGraph = nodeGraph; }

private:
    using ListenerList = std::vector<EventListener*>;

    /// The checks shared by both forms of add; true when `listener` may be added.
    bool canAdd(EventListener* listener, const char* operation) const;

    /// Queue `listener` during a dispatch, else add it now; retains it.
    void addEventListener(EventListener* listener);

    /// Store a registered listener in its ID's lists and mark them dirty.
    void forceAddEventListener(EventListener* listener);

    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);

    /// Unregister `listener` and forget its node and claimed touches.
    void unregister(EventListener* listener);

    /// Unregister `listener` when `list` holds it and raise `flag` for its ID;
    /// outside a dispatch also erase it and drop its retain. True when found.
    bool takeOut(ListenerList* list, EventListener* listener, DirtyFlag flag);

    /// Release and erase the queued listeners that `matches` accepts.
    template <class Predicate>
    void dropQueuedListeners(Predicate matches);

    /// Apply `action` to `node` and, when `recursive`, to every descendant, depth first.
    template <class Action>
    void forNodeTree(Node* node, bool recursive, Action action);

    /// The listeners of `node`, null when it has none.
    const ListenerList* listenersOf(Node* node) const;

    /// The vector of `listenerID`, null when it has none.
    EventListenerVector* findListeners(const EventListener::ListenerID& listenerID) const;

    /// The node graph's answers; no scene, no running node and no children without one.
    Node* getRunningScene() const;
    bool isNodeRunning(Node* node) const;
    std::vector<Node*> getChildren(Node* node) const;

    /// Forget the touches a one-by-one listener claimed, so that a later touch
    /// that happens to reuse a freed Touch's address is not taken for it.
    static void dropClaimedTouches(EventListener* listener);

    void updateDirtyFlagForSceneGraph();

    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID);

    /// Rank the nodes with listeners by drawing order, from the root of the walk.
    void visitTarget(Node* node, bool isRootNode);
    int nodePriority(Node* node) const;

    /// Offer the event to the eligible listeners of `listeners` in priority
    /// order until `step` answers true.
    template <class Step>
    void dispatchEventToListeners(EventListenerVector* listeners, Step step);

    /// Whether a running dispatch is walking `listeners`; such lists are not re-sorted.
    bool isBeingWalked(const EventListenerVector* listeners) const;

    void dispatchTouchEvent(EventTouch* event);

    /// Give one touch to a one-by-one listener; true when the listener claims it.
    bool offerTouch(EventListenerTouchOneByOne* listener, Touch* touch, EventTouch* event);

    /// Give the touches to an all-at-once listener.
    void offerTouches(EventListenerTouchAllAtOnce* listener, const std::vector<Touch*>& touches,
                      EventTouch* event);

    /// Purge the unregistered listeners of the dispatched IDs and add the
    /// queued ones, once no other dispatch is running.
    void updateListeners(Event* event);
    void purgeUnregistered(const EventListener::ListenerID& listenerID);
    void purgeUnregistered(ListenerList& list);
    bool isQueued(const EventListener* listener) const;

    static EventListener::ListenerID getListenerID(Event* event);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>> _listenerMap;
    std::unordered_map<EventListener::ListenerID, DirtyFlag> _priorityDirtyFlagMap;
    std::unordered_map<Node*, std::unique_ptr<ListenerList>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::unordered_map<float, std::vector<Node*>> _globalZOrderNodeMap;
    ListenerList _toAddedListeners;
    std::set<Node*> _dirtyNodes;
    std::vector<const EventListenerVector*> _walkedVectors;
    int _inDispatch = 0;
    bool _isEnabled = true;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
    const EventNodeGraph* _nodeGraph = nullptr;
};

} // namespace engine
