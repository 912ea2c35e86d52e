#pragma once
/// Steps every running action once a frame and drops the finished ones.
///
/// Actions are kept per target node, in entries visited in the order they were
/// created. An entry retains its target and each of its actions; a node that
/// runs actions therefore lives until they end or are removed. Actions may be
/// added and removed at any moment, even from inside a step of the running
/// update (a callback removing its own action, or all actions of its node):
/// an action removed while it is being stepped stays alive until its step
/// returns, and the walk never skips or repeats an action because of it.
///
/// The Director owns the one manager and runs `update` from the scheduler
/// before every other per-frame update. Main thread only.
///
/// Usage:
/// \code
/// manager->addAction(MoveBy::create(0.5f, Point(0, 40)), node, !node->isRunning());
/// manager->removeActionByTag(kBlinkTag, node);
/// \endcode

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;
struct ActionTargetEntry;

class ActionManager : public Ref {
public:
    /// An empty manager; the creator owns its one reference.
    ActionManager() = default;

    /// Removes every action.
    ~ActionManager() override;

    /// Run `action` (retained) on `target` (retained while it has actions) and
    /// start it. A new entry takes `paused`; an existing one keeps its flag.
    /// The same action added twice is held, and stepped, twice.
    void addAction(Action* action, Node* target, bool paused);

    /// Remove `action` from the entry of its start target; nothing when absent.
    /// The action is not stopped.
    void removeAction(Action* action);

    /// Remove the first action of `target` tagged `tag`.
    void removeActionByTag(int tag, Node* target);

    /// Remove every action of `target`.
    void removeAllActionsFromTarget(Node* target);

    /// Remove every action of every target.
    void removeAllActions();

    /// The first action of `target` tagged `tag`, null when there is none.
    Action* getActionByTag(int tag, Node* target) const;

    /// Stop or let advance the actions of `target`; they keep their state.
    /// Nothing happens for a target without actions.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// The per-frame step: every action of every unpaused target once.
    void update(float dt);

private:
    ActionTargetEntry* findEntry(Node* target) const;
    ActionTargetEntry* entryFor(Node* target, bool paused);
    void removeActionAtIndex(int index, ActionTargetEntry* entry);
    void removeFinishedAction(Action* action, ActionTargetEntry* entry);
    void deleteEntry(ActionTargetEntry* entry);
    void stepEntry(ActionTargetEntry* entry, float dt);

    ActionTargetEntry* _targets = nullptr;
    ActionTargetEntry* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
};

} // namespace engine
