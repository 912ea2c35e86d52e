#pragma once
/// The listeners of one listener ID, split by how they are ordered.
///
/// Fixed-priority listeners are kept ascending by their number once sorted;
/// scene-graph listeners descending by their node's priority. The vector does
/// not retain the listeners: the EventDispatcher holds that reference.

#include <memory>
#include <vector>

namespace engine {

class EventListener;

class EventListenerVector {
public:
    using List = std::vector<EventListener*>;

    EventListenerVector();
    ~EventListenerVector();
    EventListenerVector(const EventListenerVector&) = delete;
    EventListenerVector& operator=(const EventListenerVector&) = delete;

    /// Total number of listeners of both lists.
    size_t size() const;

    /// Both lists are absent or empty.
    bool empty() const;

    /// Append to the scene-graph list when the listener's fixed priority is 0,
    /// else to the fixed-priority list; each list is made on first use.
    void push_back(EventListener* listener);

    /// Delete the scene-graph list.
    void clearSceneGraphListeners();

    /// Delete the fixed-priority list.
    void clearFixedListeners();

    /// Delete both lists.
    void clear();

    /// The lists, null until first used.
    List* getFixedPriorityListeners() const { return _fixedListeners.get(); }
    List* getSceneGraphPriorityListeners() const { return _sceneGraphListeners.get(); }

    /// How many leading fixed-priority listeners have a priority below 0.
    int getNegativePriorityCount() const { return _negativePriorityCount; }
    void setNegativePriorityCount(int count) { _negativePriorityCount = count; }

private:
    std::unique_ptr<List> _fixedListeners;
    std::unique_ptr<List> _sceneGraphListeners;
    int _negativePriorityCount = 0;
};

} // namespace engine
