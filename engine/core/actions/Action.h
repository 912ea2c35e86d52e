#pragma once
/// The base of everything that changes a node over time: move, fade, call back, remove.
///
/// An action is bound to one target node while it runs: the action manager
/// calls `startWithTarget` when the action is added, `step` once per frame
/// with the frame's delta time, and `stop` when `isDone` answers true. The
/// target is not retained (the action manager retains it meanwhile); the start
/// target is kept after `stop`, which is how the manager finds the action's
/// entry again. One action object holds one target at a time.
///
/// Main thread only.

#include "engine/base/Clonable.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Node;

class Action : public Ref, public Clonable {
public:
    /// The tag of an action nobody tagged.
    static constexpr int INVALID_TAG = -1;

    ~Action() override = default;

    /// "<Action | Tag = %d" with the tag (the text has no closing bracket).
    virtual std::string getDescription() const;

    /// A new autoreleased action that undoes this one, null when none exists.
    virtual Action* reverse() = 0;

    /// Whether the action has finished; true for an action without a duration.
    virtual bool isDone() const;

    /// Bind the action to `target` (not retained) and remember it as the start target.
    virtual void startWithTarget(Node* target);

    /// Unbind the action from its target; the start target stays.
    virtual void stop();

    /// Advance by `dt` seconds; called once per frame by the action manager.
    virtual void step(float dt);

    /// Apply the progress `time`, from 0 (start) to 1 (end).
    virtual void update(float time);

    /// A new autoreleased action with the same parameters, not yet started.
    Action* clone() const override = 0;

    /// The node the action runs on, null when it is not running.
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }

    /// The node given to the last `startWithTarget`.
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

} // namespace engine
