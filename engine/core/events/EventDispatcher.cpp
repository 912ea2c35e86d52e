/*
 * Groups listeners by ID and offers an event to the groups its type or name selects. A dispatch
 * turns changed nodes into dirty flags, sorts flagged groups, then walks negative fixed
 * priorities, scene-graph listeners and the remaining fixed ones until a callback ends the walk.
 * _inDispatch counts nested dispatches: above zero, new listeners wait in _toAddedListeners and
 * removed ones only lose their registration, so the walked lists keep their length.
 * updateListeners settles both at the end of the outermost dispatch. One retain covers a listener
 * from its addition, queued or not, to its removal.
 */
#include "engine/core/events/EventDispatcher.h"

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/core/events/Event.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventListenerAcceleration.h"
#include "engine/core/events/EventListenerKeyboard.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventListenerTouchAllAtOnce.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/core/events/EventListenerVector.h"
#include "engine/core/events/EventNodeGraph.h"
#include "engine/core/events/EventTouch.h"

#include <algorithm>

namespace engine {

namespace {
// The application's own listeners for leaving and re-entering the foreground;
// removeAllEventListeners keeps them.
const char* const EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";
const char* const EVENT_COME_TO_BACKGROUND = "event_come_to_background";

// Registration during a dispatch rarely needs to grow the queue.
constexpr size_t TO_ADD_RESERVE = 50;

using DirtyFlag = EventDispatcher::DirtyFlag;

// A scoped enum has no bitwise operators of its own, so the flags are combined through their
// unsigned values.
DirtyFlag operator|(DirtyFlag a, DirtyFlag b)
{
    return static_cast<DirtyFlag>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

bool hasFlag(DirtyFlag flags, DirtyFlag flag)
{
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

template <class Container, class Value>
bool contains(const Container& container, const Value& value)
{
    return std::find(container.begin(), container.end(), value) != container.end();
}

// Counts one running dispatch for as long as it is in scope, whichever way it ends.
class ScopedCount {
public:
    explicit ScopedCount(int& count)
        : _count(count)
    {
        ++_count;
    }
    ~ScopedCount() { --_count; }
    // A copy would lower the count a second time when it is destroyed.
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& _count;
};

// Marks a vector as walked for as long as it is in scope.
class ScopedWalk {
public:
    ScopedWalk(std::vector<const EventListenerVector*>& walked, const EventListenerVector* listeners)
        : _walked(walked)
    {
        _walked.push_back(listeners);
    }
    // Removing the last entry is enough, because nested walks end in the reverse order of their
    // start. A vector walked by two dispatches at once is listed twice and stays marked until both
    // are over.
    ~ScopedWalk() { _walked.pop_back(); }
    ScopedWalk(const ScopedWalk&) = delete;
    ScopedWalk& operator=(const ScopedWalk&) = delete;

private:
    std::vector<const EventListenerVector*>& _walked;
};
} // namespace

EventDispatcher::EventDispatcher()
{
    _toAddedListeners.reserve(TO_ADD_RESERVE);
    _internalCustomListenerIDs.insert(EVENT_COME_TO_FOREGROUND);
    _internalCustomListenerIDs.insert(EVENT_COME_TO_BACKGROUND);
}

EventDispatcher::~EventDispatcher()
{
    // Without internal IDs, removeAllEventListeners removes everything.
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();
}

// ---- Adding -----------------------------------------------------------------

bool EventDispatcher::canAdd(EventListener* listener, const char* operation) const
{
    if (!listener)
        return false;
    if (!listener->checkAvailable())
        return false;
    // A second registration would put the listener in the lists twice and take a second retain,
    // while a removal undoes only one.
    if (listener->isRegistered()) {
        log("%s: the listener is already registered", operation);
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!canAdd(listener, "EventDispatcher::addEventListenerWithSceneGraphPriority"))
        return;
    if (!node)
        ENGINE_FAIL_VOID("no node to order the listener by");
    listener->_node = node;
    // Priority 0 is the mark of a scene-graph listener: forceAddEventListener tests it to decide
    // whether to tie the listener to a node.
    listener->_fixedPriority = 0;
    listener->_isRegistered = true;
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (fixedPriority == 0)
        ENGINE_FAIL_VOID("the priority 0 is reserved for scene-graph listeners");
    if (!canAdd(listener, "EventDispatcher::addEventListenerWithFixedPriority"))
        return;
    // Without a node, unregister has no entry in the node map to undo.
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_isRegistered = true;
    // No node will ever resume it.
    listener->_paused = false;
    addEventListener(listener);
}

void EventDispatcher::addEventListener(EventListener* listener)
{
    // Taken before the listener is queued or added, so it stays alive in either place. The
    // matching release is in whichever removal or clean-up finally drops it.
    listener->retain();
    if (_inDispatch > 0)
        _toAddedListeners.push_back(listener);
    else
        forceAddEventListener(listener);
}

void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    // The look-up creates an empty slot for a new ID, and the vector is made just below before it
    // is used.
    std::unique_ptr<EventListenerVector>& listeners = _listenerMap[listenerID];
    if (!listeners)
        listeners = std::make_unique<EventListenerVector>();
    listeners->push_back(listener);

    if (listener->getFixedPriority() != 0) {
        // The new listener goes in unsorted; the flag makes the next sort put it in place and
        // count the negative priorities again.
        setDirty(listenerID, DirtyFlag::FIXED_PRIORITY);
        return;
    }
    setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    associateNodeAndEventListener(node, listener);
    // Resuming acts on the node's whole listener list, so it comes after the new listener has been
    // associated. If the node is not running, the listener keeps its present pause state.
    if (isNodeRunning(node))
        resumeEventListenersForTarget(node);
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    std::unique_ptr<ListenerList>& listeners = _nodeListenersMap[node];
    if (!listeners)
        listeners = std::make_unique<ListenerList>();
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end())
        return;
    ListenerList& listeners = *found->second;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    // Empty lists are erased, so finding a node in this map means that it has at least one
    // listener. setDirtyForNode and visitTarget rely on that.
    if (listeners.empty())
        _nodeListenersMap.erase(found);
}

// ---- Removing ---------------------------------------------------------------

void EventDispatcher::unregister(EventListener* listener)
{
    // Ends the registration without touching the priority lists or the retain; the caller must
    // deal with both, at once or after the dispatch.
    listener->_isRegistered = false;
    if (Node* node = listener->getAssociatedNode()) {
        dissociateNodeAndEventListener(node, listener);
        // Cleared after the dissociation, which needs the node to find the entry.
        listener->_node = nullptr;
    }
    dropClaimedTouches(listener);
}

// NOTE: a removed listener forgets the touches it claimed. They are not
// retained, so kept they could dangle once the touch is over, and a listener
// added again would get the moves and the end of a touch it did not begin.
void EventDispatcher::dropClaimedTouches(EventListener* listener)
{
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;
    // A listener removed and added again in one dispatch also waits in the queue.
    dropQueuedListeners([listener](EventListener* queued) { return queued == listener; });
    // Searches the vectors of all IDs until the listener turns up, and outside a dispatch also
    // erases the empty vectors it passes.
    for (auto entry = _listenerMap.begin(); entry != _listenerMap.end();) {
        EventListenerVector& listeners = *entry->second;
        // The second search runs only if the first finds nothing, since a listener sits in one of
        // the two lists according to its priority.
        const bool found = takeOut(listeners.getSceneGraphPriorityListeners(), listener,
                                   DirtyFlag::SCENE_GRAPH_PRIORITY)
            || takeOut(listeners.getFixedPriorityListeners(), listener, DirtyFlag::FIXED_PRIORITY);
        if (_inDispatch == 0 && listeners.empty()) {
            // The flags go first, while the entry still holds the key they are looked up by.
            _priorityDirtyFlagMap.erase(entry->first);
            entry = _listenerMap.erase(entry);
        } else {
            ++entry;
        }
        if (found)
            return;
    }
}

bool EventDispatcher::takeOut(ListenerList* list, EventListener* listener, DirtyFlag flag)
{
    if (!list)
        return false;
    auto position = std::find(list->begin(), list->end(), listener);
    if (position == list->end())
        return false;
    // Taking out a fixed listener can change how many priorities are negative. With -2, -1 and 3
    // the count is 2; without -2 it must become 1, and the flagged sort works that out.
    setDirty(listener->getListenerID(), flag);
    unregister(listener);
    // During a dispatch the walking loops may still read this slot; the
    // clean-up after the dispatch erases it and drops the retain.
    if (_inDispatch == 0) {
        // Erased before the release, which may destroy the listener.
        list->erase(position);
        listener->release();
    }
    return true;
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerIDToRemove)
{
    // A copy: the reference may live in a listener released below.
    const EventListener::ListenerID listenerID = listenerIDToRemove;
    auto entry = _listenerMap.find(listenerID);
    if (entry != _listenerMap.end()) {
        EventListenerVector& listeners = *entry->second;
        for (ListenerList* list : {listeners.getSceneGraphPriorityListeners(), listeners.getFixedPriorityListeners()}) {
            if (!list)
                continue;
            // This loop is valid because unregister changes the node's list and not the one being
            // walked. Even during a dispatch it takes effect at once, as the walk skips
            // unregistered listeners.
            for (EventListener* listener : *list)
                unregister(listener);
            if (_inDispatch == 0) {
                // Outside a dispatch nothing is reading the list, so the retains can be dropped
                // and the slots cleared right away.
                for (EventListener* listener : *list)
                    listener->release();
                list->clear();
            }
        }
        _priorityDirtyFlagMap.erase(listenerID);
        if (_inDispatch == 0)
            _listenerMap.erase(entry);
    }
    // Queued listeners of this ID are in no vector yet; left alone, they would be added when the
    // dispatch ends.
    dropQueuedListeners([&listenerID](EventListener* queued) { return queued->getListenerID() == listenerID; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    forNodeTree(node, recursive, [this](Node* target) {
        // The ranking and the dirty set are keyed by the node's address, so its entries go even
        // when it has no listeners.
        _nodePriorityMap.erase(target);
        _dirtyNodes.erase(target);
        if (const ListenerList* listeners = listenersOf(target)) {
            // A copy: each removal changes the node's list.
            const ListenerList copy = *listeners;
            for (EventListener* listener : copy)
                removeEventListener(listener);
        }
        // A queued listener is not in the node map until it is really added, so the removal above
        // cannot find it.
        dropQueuedListeners([target](EventListener* queued) { return queued->getAssociatedNode() == target; });
    });
}

void EventDispatcher::removeAllEventListeners()
{
    // The IDs are collected first because removing one may erase its map entry, which would upset
    // a loop over the map.
    std::vector<EventListener::ListenerID> listenerIDs;
    bool metInternalID = false;
    for (const auto& entry : _listenerMap) {
        if (_internalCustomListenerIDs.count(entry.first))
            metInternalID = true;
        else
            listenerIDs.push_back(entry.first);
    }
    // Listeners still queued may belong to IDs without a vector yet.
    for (EventListener* queued : _toAddedListeners) {
        const EventListener::ListenerID& listenerID = queued->getListenerID();
        // The second test keeps an ID from being listed twice, for instance when it has both a
        // vector and a queued listener.
        if (!_internalCustomListenerIDs.count(listenerID) && !contains(listenerIDs, listenerID))
            listenerIDs.push_back(listenerID);
    }
    for (const EventListener::ListenerID& listenerID : listenerIDs)
        removeEventListenersForListenerID(listenerID);
    if (_inDispatch == 0 && !metInternalID)
        _listenerMap.clear();
}

template <class Predicate>
void EventDispatcher::dropQueuedListeners(Predicate matches)
{
    // Closes the gaps in place and keeps the order: dropping B from A, B, C moves C into the
    // second slot and cuts off the third.
    auto kept = _toAddedListeners.begin();
    for (EventListener* queued : _toAddedListeners) {
        if (matches(queued)) {
            // Marked before the release, which may destroy the listener. That release gives back
            // the retain taken by addEventListener.
            queued->_isRegistered = false;
            queued->release();
        } else {
            *kept++ = queued;
        }
    }
    _toAddedListeners.erase(kept, _toAddedListeners.end());
}

// ---- Pausing, resuming, dirty flags -----------------------------------------

template <class Action>
void EventDispatcher::forNodeTree(Node* node, bool recursive, Action action)
{
    // The node comes before its children. Without a node graph getChildren returns an empty list,
    // so even a recursive call then reaches just this node.
    action(node);
    if (!recursive)
        return;
    for (Node* child : getChildren(node))
        forNodeTree(child, true, action);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive)
{
    forNodeTree(node, recursive, [this](Node* target) {
        if (const ListenerList* listeners = listenersOf(target)) {
            for (EventListener* listener : *listeners) {
                // Only the flag changes, not the lists, so pausing takes effect even in the middle
                // of a dispatch.
                listener->_paused = true;
                // A paused listener misses the end of its touches.
                dropClaimedTouches(listener);
            }
        }
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive)
{
    forNodeTree(node, recursive, [this](Node* target) {
        if (const ListenerList* listeners = listenersOf(target)) {
            for (EventListener* listener : *listeners)
                listener->_paused = false;
            // The node's place in the drawing order may have changed in the meantime, so its
            // listeners are sorted again before the next event.
            _dirtyNodes.insert(target);
        }
    });
}

void EventDispatcher::setDirtyForNode(Node* node)
{
    // The z order of a node moves its whole subtree in the drawing order.
    forNodeTree(node, true, [this](Node* target) {
        // Nodes without listeners get no rank in the sort, so they need no mark.
        if (listenersOf(target))
            _dirtyNodes.insert(target);
    });
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag)
{
    auto entry = _priorityDirtyFlagMap.find(listenerID);
    // Flags add up until the sort: a fixed listener followed by a scene-graph one leaves both
    // raised, and one pass then sorts both lists.
    if (entry == _priorityDirtyFlagMap.end())
        _priorityDirtyFlagMap.emplace(listenerID, flag);
    else
        entry->second = entry->second | flag;
}

void EventDispatcher::setEnabled(bool isEnabled)
{
    // Without a change there are no claims to drop, so a repeated call does nothing.
    if (_isEnabled == isEnabled)
        return;
    _isEnabled = isEnabled;
    if (_isEnabled)
        return;
    // Touches that end while nothing is dispatched would leave stale claims.
    if (EventListenerVector* listeners = findListeners(EventListenerTouchOneByOne::LISTENER_ID)) {
        for (ListenerList* list : {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
            if (list)
                std::for_each(list->begin(), list->end(), dropClaimedTouches);
        }
    }
}

void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    // Node changes are only collected until an event arrives and are turned into flags here. A
    // node changed ten times between two events is handled once.
    for (Node* node : _dirtyNodes) {
        if (const ListenerList* listeners = listenersOf(node)) {
            for (EventListener* listener : *listeners)
                setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
        }
    }
    _dirtyNodes.clear();
}

// ---- Look-ups and the node graph --------------------------------------------

const EventDispatcher::ListenerList* EventDispatcher::listenersOf(Node* node) const
{
    // Null stands for a node without listeners. The pointer is valid only until the node's last
    // listener is dissociated, which frees the list.
    auto found = _nodeListenersMap.find(node);
    return found == _nodeListenersMap.end() ? nullptr : found->second.get();
}

EventListenerVector* EventDispatcher::findListeners(const EventListener::ListenerID& listenerID) const
{
    auto found = _listenerMap.find(listenerID);
    return found == _listenerMap.end() ? nullptr : found->second.get();
}

Node* EventDispatcher::getRunningScene() const
{
    return _nodeGraph ? _nodeGraph->getRunningScene() : nullptr;
}

bool EventDispatcher::isNodeRunning(Node* node) const
{
    // Without a node graph no node counts as running.
    return _nodeGraph && node && _nodeGraph->isRunning(node);
}

std::vector<Node*> EventDispatcher::getChildren(Node* node) const
{
    return _nodeGraph && node ? _nodeGraph->getChildren(node) : std::vector<Node*>();
}

EventListener::ListenerID EventDispatcher::getListenerID(Event* event)
{
    // Touch events do not come through here: they serve two listener IDs, which dispatchTouchEvent
    // names itself.
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::CUSTOM:
        // The cast relies on the type tag, which the EventCustom constructor sets. The event's
        // name is itself the listener ID.
        return static_cast<EventCustom*>(event)->getEventName();
    default:
        return {};
    }
}

// ---- Sorting ----------------------------------------------------------------

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID)
{
    // No entry, or one with no flag raised, means that the order still holds and the cost of
    // sorting is saved.
    auto entry = _priorityDirtyFlagMap.find(listenerID);
    if (entry == _priorityDirtyFlagMap.end() || entry->second == DirtyFlag::NONE)
        return;
    // Re-ordering a list an outer dispatch is walking would make it skip or
    // repeat listeners; the flags stay raised for a later dispatch.
    if (isBeingWalked(findListeners(listenerID)))
        return;
    const DirtyFlag flags = entry->second;
    entry->second = DirtyFlag::NONE;
    if (hasFlag(flags, DirtyFlag::FIXED_PRIORITY))
        sortEventListenersOfFixedPriority(listenerID);
    if (hasFlag(flags, DirtyFlag::SCENE_GRAPH_PRIORITY))
        sortEventListenersOfSceneGraphPriority(listenerID);
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = findListeners(listenerID);
    ListenerList* list = listeners ? listeners->getFixedPriorityListeners() : nullptr;
    if (!list)
        return;
    // The sort is stable, so listeners of equal priority keep the order they already had.
    std::stable_sort(list->begin(), list->end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    const auto firstNonNegative = std::find_if(list->begin(), list->end(),
                                               [](const EventListener* l) { return l->getFixedPriority() >= 0; });
    // Priorities -5, -1 and 2 give a count of 2: the walk offers those two the event before the
    // scene-graph listeners, and the third after them.
    listeners->setNegativePriorityCount(static_cast<int>(firstNonNegative - list->begin()));
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = findListeners(listenerID);
    ListenerList* list = listeners ? listeners->getSceneGraphPriorityListeners() : nullptr;
    if (!list)
        return;
    // Ranks are worked out afresh from the running scene on each sort, so nodes that have left it
    // lose their old rank.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    if (Node* root = getRunningScene())
        visitTarget(root, true);
    std::stable_sort(list->begin(), list->end(), [this](const EventListener* a, const EventListener* b) {
        // Larger ranks come first. Ranks grow in drawing order, so the node drawn last, on top, is
        // offered the event first.
        return nodePriority(a->getAssociatedNode()) > nodePriority(b->getAssociatedNode());
    });
}

void EventDispatcher::visitTarget(Node* node, bool isRootNode)
{
    const std::vector<Node*> children = getChildren(node);
    // Shared by both loops, so the second goes on where the first stopped. The split is right only
    // if the children come ordered by local z, because the first child at 0 or above ends the
    // first loop.
    size_t next = 0;
    // Children below z 0 are drawn before their parent.
    for (; next < children.size(); ++next) {
        Node* child = children[next];
        if (!child || _nodeGraph->getLocalZOrder(child) >= 0)
            break;
        visitTarget(child, false);
    }
    // Nodes are gathered by global z in the order they are visited, which settles the order among
    // nodes with an equal global z.
    if (listenersOf(node))
        _globalZOrderNodeMap[_nodeGraph->getGlobalZOrder(node)].push_back(node);
    for (; next < children.size(); ++next) {
        if (children[next])
            visitTarget(children[next], false);
    }
    // The recursive calls only gather nodes; the ranking waits until the root has seen the whole
    // tree.
    if (!isRootNode)
        return;

    std::vector<float> globalZOrders;
    globalZOrders.reserve(_globalZOrderNodeMap.size());
    for (const auto& entry : _globalZOrderNodeMap)
        globalZOrders.push_back(entry.first);
    std::sort(globalZOrders.begin(), globalZOrders.end());
    for (float globalZOrder : globalZOrders) {
        // If A, B and C are visited in that order with global z 0, 1 and 0, they get the ranks 1,
        // 3 and 2, so B is offered the event first.
        for (Node* ranked : _globalZOrderNodeMap[globalZOrder])
            _nodePriorityMap[ranked] = ++_nodePriorityIndex;
    }
    // Emptied so that the next walk does not rank this one's nodes again.
    _globalZOrderNodeMap.clear();
}

int EventDispatcher::nodePriority(Node* node) const
{
    // Nodes the walk did not reach rank below every reached one.
    auto found = _nodePriorityMap.find(node);
    // Counting starts at 1, so 0 is below any rank the walk gives.
    return found == _nodePriorityMap.end() ? 0 : found->second;
}

// ---- Dispatching ------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event)
        return;
    // Must come before the sorting, which looks only at the flags raised here and by additions and
    // removals.
    updateDirtyFlagForSceneGraph();
    // From here on additions are queued and removals are put off. The count falls when this method
    // returns, after updateListeners has run.
    ScopedCount dispatching(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    const EventListener::ListenerID listenerID = getListenerID(event);
    sortEventListeners(listenerID);
    if (EventListenerVector* listeners = findListeners(listenerID)) {
        dispatchEventToListeners(listeners, [event](EventListener* listener) {
            // Set anew for each listener, so that a callback sees its own node; it is null for a
            // fixed-priority listener.
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->_onEvent)
                listener->_onEvent(event);
            // True ends the walk, so the listeners after this one do not get the event.
            return event->isStopped();
        });
    }
    updateListeners(event);
}

template <class Step>
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners, Step step)
{
    // While the mark stands, a nested dispatch for the same ID leaves this vector unsorted.
    ScopedWalk walking(_walkedVectors, listeners);
    // The lists keep their length during a dispatch: additions are queued and
    // removals only unregister. Indexes keep that safe even so.
    auto offer = [&step](EventListener* listener) {
        // Tested just before each call, because an earlier callback may have paused or removed
        // this listener. Its retain lasts until the clean-up, so it can still be read.
        return !listener->isPaused() && listener->isRegistered() && step(listener);
    };
    ListenerList* fixed = listeners->getFixedPriorityListeners();
    // Kept across both fixed loops: with a count of 2 and three listeners, the first loop offers
    // places 0 and 1 and the last loop goes on at 2.
    size_t index = 0;
    if (fixed) {
        // This count is right only after a sort, so callers sort the ID before they walk its
        // vector.
        const size_t negatives = static_cast<size_t>(listeners->getNegativePriorityCount());
        for (; index < negatives && index < fixed->size(); ++index) {
            if (offer((*fixed)[index]))
                return;
        }
    }
    if (ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners()) {
        for (size_t i = 0; i < sceneGraph->size(); ++i) {
            if (offer((*sceneGraph)[i]))
                return;
        }
    }
    if (fixed) {
        for (; index < fixed->size(); ++index) {
            if (offer((*fixed)[index]))
                return;
        }
    }
}

bool EventDispatcher::isBeingWalked(const EventListenerVector* listeners) const
{
    return listeners && contains(_walkedVectors, listeners);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    // Both IDs are sorted before any callback runs, and so before either vector is marked as
    // walked by this dispatch.
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    EventListenerVector* oneByOne = findListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnce = findListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (!oneByOne && !allAtOnce)
        return;

    // The touches nobody swallowed, for the all-at-once listeners.
    const bool needsMutableSet = oneByOne && allAtOnce;
    std::vector<Touch*> mutableTouches = event->getTouches();

    if (oneByOne) {
        const std::vector<Touch*> touches = event->getTouches();
        size_t cursor = 0; // the current touch's place in mutableTouches
        for (Touch* touch : touches) {
            bool swallowed = false;
            dispatchEventToListeners(oneByOne, [&](EventListener* listener) {
                auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
                const bool claimed = offerTouch(touchListener, touch, event);
                // Tested before the claim, since a stopped event ends the walk whether or not the
                // touch was claimed.
                if (event->isStopped())
                    return true;
                // A touch that is not claimed, or is claimed without swallowing, goes on to the
                // next listener. So does one whose listener was removed in its own callback.
                if (!claimed || !touchListener->isRegistered() || !touchListener->isSwallowTouches())
                    return false;
                if (needsMutableSet && cursor < mutableTouches.size()) {
                    // With touches A, B and C, swallowing B at place 1 leaves A and C. The cursor
                    // then stays at 1, which is now the place of C.
                    mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(cursor));
                    swallowed = true;
                }
                // A swallowed touch goes to no further one-by-one listener, even when there is no
                // all-at-once list to take it from.
                return true;
            });
            // A stop covers the whole event: the remaining touches and the all-at-once listeners
            // are skipped, but the clean-up must still run.
            if (event->isStopped()) {
                updateListeners(event);
                return;
            }
            if (!swallowed)
                ++cursor;
        }
    }

    // If all the touches were swallowed, the all-at-once listeners are not called with an empty
    // list.
    if (allAtOnce && !mutableTouches.empty()) {
        dispatchEventToListeners(allAtOnce, [&](EventListener* listener) {
            offerTouches(static_cast<EventListenerTouchAllAtOnce*>(listener), mutableTouches, event);
            return event->isStopped();
        });
    }
    updateListeners(event);
}

bool EventDispatcher::offerTouch(EventListenerTouchOneByOne* listener, Touch* touch, EventTouch* event)
{
    if (!listener->isRegistered())
        return false;
    event->setCurrentTarget(listener->getAssociatedNode());
    std::vector<Touch*>& claimedTouches = listener->_claimedTouches;

    if (event->getEventCode() == EventTouch::EventCode::BEGAN) {
        // A listener without a began callback claims nothing, so it gets no later phase of the
        // touch either.
        const bool claimed = listener->onTouchBegan && listener->onTouchBegan(touch, event);
        // The callback may have removed its own listener, which clears its claims; adding the
        // touch now would bring one back.
        if (claimed && listener->isRegistered())
            claimedTouches.push_back(touch);
        return claimed;
    }

    // Moves, ends and cancels reach only the listener that claimed the touch.
    if (!contains(claimedTouches, touch))
        return false;
    switch (event->getEventCode()) {
    case EventTouch::EventCode::MOVED:
        if (listener->onTouchMoved)
            listener->onTouchMoved(touch, event);
        // A move keeps the claim for the phases to come. Returning true lets a swallowing listener
        // hold back the move as it did the beginning.
        return true;
    case EventTouch::EventCode::ENDED:
        if (listener->onTouchEnded)
            listener->onTouchEnded(touch, event);
        break;
    default:
        // The remaining code is a cancel; like an end, it goes on to drop the claim below.
        if (listener->onTouchCancelled)
            listener->onTouchCancelled(touch, event);
        break;
    }
    // The claim is dropped after the callback. If the callback removed the listener, unregister
    // has already cleared the claims.
    if (listener->isRegistered())
        claimedTouches.erase(std::remove(claimedTouches.begin(), claimedTouches.end(), touch), claimedTouches.end());
    return true;
}

void EventDispatcher::offerTouches(EventListenerTouchAllAtOnce* listener, const std::vector<Touch*>& touches,
                                   EventTouch* event)
{
    if (!listener->isRegistered())
        return;
    event->setCurrentTarget(listener->getAssociatedNode());
    // Points at the listener's own callback, so choosing one copies no function object.
    const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
    switch (event->getEventCode()) {
    case EventTouch::EventCode::BEGAN:
        callback = &listener->onTouchesBegan;
        break;
    case EventTouch::EventCode::MOVED:
        callback = &listener->onTouchesMoved;
        break;
    case EventTouch::EventCode::ENDED:
        callback = &listener->onTouchesEnded;
        break;
    case EventTouch::EventCode::CANCELLED:
        callback = &listener->onTouchesCancelled;
        break;
    }
    // A listener may leave phases unset; those events pass it by.
    if (callback && *callback)
        (*callback)(touches, event);
}

// ---- Cleaning up ------------------------------------------------------------

void EventDispatcher::updateListeners(Event* event)
{
    // A nested dispatch must not shift or free a list an outer one is reading:
    // everything here waits for the end of the outermost dispatch.
    if (_inDispatch > 1)
        return;
    // Purging comes before the queue is emptied: purgeUnregistered needs the queue to recognise
    // the old slot of a listener added again.
    if (event->getType() == Event::Type::TOUCH) {
        purgeUnregistered(EventListenerTouchOneByOne::LISTENER_ID);
        purgeUnregistered(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        purgeUnregistered(getListenerID(event));
    }

    // During a dispatch the removal methods leave empty vectors in place, so they are erased here,
    // now that no walk is reading them.
    for (auto entry = _listenerMap.begin(); entry != _listenerMap.end();) {
        if (entry->second->empty()) {
            _priorityDirtyFlagMap.erase(entry->first);
            entry = _listenerMap.erase(entry);
        } else {
            ++entry;
        }
    }

    // The retain taken when each was queued becomes the retain of its addition.
    for (EventListener* listener : _toAddedListeners)
        forceAddEventListener(listener);
    // Cleared without a release, because the lists now hold those retains.
    _toAddedListeners.clear();
}

void EventDispatcher::purgeUnregistered(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (!listeners)
        return;
    if (ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners()) {
        purgeUnregistered(*sceneGraph);
        // An emptied list is dropped from the vector, after its last listener has been released.
        if (sceneGraph->empty())
            listeners->clearSceneGraphListeners();
    }
    if (ListenerList* fixed = listeners->getFixedPriorityListeners()) {
        purgeUnregistered(*fixed);
        if (fixed->empty())
            listeners->clearFixedListeners();
    }
}

void EventDispatcher::purgeUnregistered(ListenerList& list)
{
    // Kept listeners move forward in their old order, so a sorted list stays sorted.
    auto kept = list.begin();
    for (EventListener* listener : list) {
        // A listener removed and added again during the dispatch leaves its
        // old slot here and takes a new one from the queue.
        if (!listener->isRegistered() || isQueued(listener))
            listener->release();
        else
            *kept++ = listener;
    }
    list.erase(kept, list.end());
}

bool EventDispatcher::isQueued(const EventListener* listener) const
{
    // A linear search, made for each registered listener during a purge; the queue holds only what
    // was added during the dispatch.
    return contains(_toAddedListeners, listener);
}

} // namespace engine
