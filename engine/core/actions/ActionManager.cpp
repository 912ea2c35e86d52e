#include "engine/core/actions/ActionManager.h"

#include "engine/base/RefArray.h"
#include "engine/core/Node.h"
#include "engine/core/actions/Action.h"

#include <uthash.h>

namespace engine {

// The actions of one target. uthash keeps its elements in insertion order,
// which is the order the update visits the entries in.
struct ActionTargetEntry {
    RefArray* actions = nullptr;
    Node* target = nullptr;
    int actionIndex = 0;
    Action* currentAction = nullptr;
    bool currentActionSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {
constexpr int INITIAL_ACTION_CAPACITY = 4;

Action* actionAt(const ActionTargetEntry* entry, int index)
{
    return static_cast<Action*>(entry->actions->arr[index]);
}

// Keeps the action being stepped alive after its removal; update releases
// this reference once the step has returned.
void salvageCurrent(ActionTargetEntry* entry, Action* removed)
{
    if (removed != entry->currentAction || entry->currentActionSalvaged)
        return;
    entry->currentAction->retain();
    entry->currentActionSalvaged = true;
}
} // namespace

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionTargetEntry* ActionManager::findEntry(Node* target) const
{
    ActionTargetEntry* entry = nullptr;
    HASH_FIND_PTR(_targets, &target, entry);
    return entry;
}

ActionTargetEntry* ActionManager::entryFor(Node* target, bool paused)
{
    if (ActionTargetEntry* entry = findEntry(target))
        return entry;
    auto* entry = new ActionTargetEntry();
    entry->target = target;
    entry->paused = paused;
    target->retain();
    HASH_ADD_PTR(_targets, target, entry);
    return entry;
}

void ActionManager::deleteEntry(ActionTargetEntry* entry)
{
    refArrayFree(&entry->actions);
    HASH_DEL(_targets, entry);
    Node* target = entry->target;
    delete entry;
    // Last: the release may destroy the node, and with it whatever it held.
    target->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    ActionTargetEntry* entry = entryFor(target, paused);
    if (!entry->actions)
        entry->actions = refArrayNew(INITIAL_ACTION_CAPACITY);
    refArrayAppend(entry->actions, action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(int index, ActionTargetEntry* entry)
{
    salvageCurrent(entry, actionAt(entry, index));
    refArrayRemoveAt(entry->actions, index, true);
    // The walk in progress must not skip the action that moved into `index`.
    if (entry->actionIndex >= index)
        --entry->actionIndex;
    if (entry->actions->num > 0)
        return;
    if (entry == _currentTarget)
        _currentTargetSalvaged = true;
    else
        deleteEntry(entry);
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !_targets)
        return;
    ActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry || !entry->actions)
        return;
    const int index = refArrayIndexOf(entry->actions, action);
    if (index >= 0)
        removeActionAtIndex(index, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions)
        return;
    for (int i = 0; i < entry->actions->num; ++i) {
        Action* action = actionAt(entry, i);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target)
        return;
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    if (entry->actions) {
        if (refArrayContains(entry->actions, entry->currentAction))
            salvageCurrent(entry, entry->currentAction);
        refArrayRemoveAll(entry->actions);
    }
    if (entry == _currentTarget)
        _currentTargetSalvaged = true;
    else
        deleteEntry(entry);
}

void ActionManager::removeAllActions()
{
    for (ActionTargetEntry* entry = _targets; entry;) {
        ActionTargetEntry* next = static_cast<ActionTargetEntry*>(entry->hh.next);
        removeAllActionsFromTarget(entry->target);
        entry = next;
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions)
        return nullptr;
    for (int i = 0; i < entry->actions->num; ++i) {
        if (actionAt(entry, i)->getTag() == tag)
            return actionAt(entry, i);
    }
    return nullptr;
}

void ActionManager::pauseTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target))
        entry->paused = false;
}

// NOTE: a finished action is removed from the entry being walked, not looked
// up through its start target: an action that was also started on another
// node since would otherwise stay here, finished, for ever.
void ActionManager::removeFinishedAction(Action* action, ActionTargetEntry* entry)
{
    const int walked = entry->actionIndex;
    const bool atWalk = walked >= 0 && walked < entry->actions->num && actionAt(entry, walked) == action;
    const int index = atWalk ? walked : refArrayIndexOf(entry->actions, action);
    if (index >= 0)
        removeActionAtIndex(index, entry);
}

void ActionManager::stepEntry(ActionTargetEntry* entry, float dt)
{
    // The count is read again on every turn: steps may add or remove actions.
    for (entry->actionIndex = 0; entry->actions && entry->actionIndex < entry->actions->num; ++entry->actionIndex) {
        Action* action = actionAt(entry, entry->actionIndex);
        entry->currentAction = action;
        if (!action)
            continue;
        entry->currentActionSalvaged = false;
        action->step(dt);
        if (entry->currentActionSalvaged) {
            // Removed by its own step or a callback: drop the reference salvage took.
            action->release();
        } else if (action->isDone()) {
            action->stop();
            entry->currentAction = nullptr;
            removeFinishedAction(action, entry);
        }
        entry->currentAction = nullptr;
    }
}

void ActionManager::update(float dt)
{
    for (ActionTargetEntry* entry = _targets; entry;) {
        _currentTarget = entry;
        _currentTargetSalvaged = false;
        if (!entry->paused)
            stepEntry(entry, dt);
        // Read only now, so that entries deleted during the step are not visited.
        ActionTargetEntry* next = static_cast<ActionTargetEntry*>(entry->hh.next);
        const bool emptied = _currentTargetSalvaged && (!entry->actions || entry->actions->num == 0);
        _currentTarget = nullptr;
        if (emptied)
            deleteEntry(entry);
        entry = next;
    }
}

} // namespace engine
