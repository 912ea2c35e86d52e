#pragma once
/// Actions that take effect at once: the first step applies them and they are done.
///
/// An instant action added to a node therefore takes effect on the next update
/// of the action manager, not inside `runAction`, and is removed in that same
/// update. The family lives in one header: CallFunc, CallFuncN, Place,
/// RemoveSelf, Show and Hide are each a few lines on top of ActionInstant.
///
/// Usage:
/// \code
/// node->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create(), nullptr));
/// node->runAction(CallFunc::create([this] { onShown(); }));
/// \endcode

#include "engine/base/Point.h"
#include "engine/core/actions/FiniteTimeAction.h"

#include <functional>

namespace engine {

/// The base of the instant actions: duration 0, always done.
class ActionInstant : public FiniteTimeAction {
public:
    /// Applies the action: `update` (1), whatever `dt` is.
    void step(float dt) override;

    ActionInstant* reverse() override = 0;
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;
};

/// Calls a function object with no arguments.
class CallFunc : public ActionInstant {
public:
    /// A new autoreleased action calling `function`; an empty function does nothing.
    static CallFunc* create(std::function<void()> function);

    /// Call the function when it is not empty.
    virtual void execute();

    void update(float time) override;
    CallFunc* reverse() override;
    CallFunc* clone() const override;

protected:
    CallFunc() = default;

    std::function<void()> _function;
};

/// Calls a function object with the action's target.
class CallFuncN : public CallFunc {
public:
    /// A new autoreleased action calling `function` (target); an empty function does nothing.
    static CallFuncN* create(std::function<void(Node*)> function);

    void execute() override;
    CallFuncN* reverse() override;
    CallFuncN* clone() const override;

private:
    CallFuncN() = default;

    std::function<void(Node*)> _functionN;
};

/// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);

    void update(float time) override;
    Place* reverse() override;
    Place* clone() const override;

private:
    Place() = default;

    Point _position;
};

/// Removes the target from its parent, cleaning it up when asked.
class RemoveSelf : public ActionInstant {
public:
    /// With `cleanup` the target's actions and scheduled callbacks go too.
    static RemoveSelf* create(bool cleanup = true);

    void update(float time) override;
    RemoveSelf* reverse() override;
    RemoveSelf* clone() const override;

private:
    RemoveSelf() = default;

    bool _cleanup = true;
};

/// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();

    void update(float time) override;
    /// A Hide.
    ActionInstant* reverse() override;
    Show* clone() const override;

private:
    Show() = default;
};

/// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float time) override;
    /// A Show.
    ActionInstant* reverse() override;
    Hide* clone() const override;

private:
    Hide() = default;
};

} // namespace engine
