/*
 * Applies one-off changes to a node or calls a function. `step` ignores the time and goes straight
 * to `update`, where each kind does its work; those that change the node skip it when no target is
 * bound. No earlier state is recorded, so `reverse` builds either a copy or the opposite action
 * and cannot restore what was there before.
 */
#include "engine/core/actions/ActionInstant.h"

#include "engine/base/CreateWith.h"
#include "engine/core/Node.h"

#include <utility>

namespace engine {

void ActionInstant::step(float)
{
    update(1.0f);
}

// ---- CallFunc ------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function)
{
    return createWith("CallFunc::create", new CallFunc(), [&](CallFunc* action) {
        action->_function = std::move(function);
        return true;
    });
}

void CallFunc::execute()
{
    // Calling an empty std::function would throw, hence the test.
    if (_function)
        _function();
}

void CallFunc::update(float)
{
    execute();
}

CallFunc* CallFunc::reverse()
{
    return clone();
}

CallFunc* CallFunc::clone() const
{
    return create(_function);
}

// ---- CallFuncN -----------------------------------------------------------------

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    return createWith("CallFuncN::create", new CallFuncN(), [&](CallFuncN* action) {
        action->_functionN = std::move(function);
        return true;
    });
}

// Reached through the inherited `CallFunc::update`, which calls `execute` virtually; the inherited
// `_function` stays empty.
void CallFuncN::execute()
{
    if (_functionN)
        _functionN(_target);
}

CallFuncN* CallFuncN::reverse()
{
    return clone();
}

// Must override the base version, which would copy the empty `_function` and lose `_functionN`.
CallFuncN* CallFuncN::clone() const
{
    return create(_functionN);
}

// ---- Place ---------------------------------------------------------------------

Place* Place::create(const Point& position)
{
    return createWith("Place::create", new Place(), [&](Place* action) {
        action->_position = position;
        return true;
    });
}

void Place::update(float)
{
    if (_target)
        _target->setPosition(_position);
}

// Places the target at the same position again, not where it stood before.
Place* Place::reverse()
{
    return clone();
}

Place* Place::clone() const
{
    return create(_position);
}

// ---- RemoveSelf ----------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    return createWith("RemoveSelf::create", new RemoveSelf(), [&](RemoveSelf* action) {
        action->_cleanup = cleanup;
        return true;
    });
}

void RemoveSelf::update(float)
{
    // With cleanup the target's actions go too, so keep this the last statement and do not use
    // `_target` after it.
    if (_target)
        _target->removeFromParentAndCleanup(_cleanup);
}

RemoveSelf* RemoveSelf::reverse()
{
    return create(_cleanup);
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(_cleanup);
}

// ---- Show and Hide ---------------------------------------------------------------

Show* Show::create()
{
    return createWith("Show::create", new Show(), [](Show*) { return true; });
}

void Show::update(float)
{
    if (_target)
        _target->setVisible(true);
}

// Hides the target even if it was already visible before the Show ran.
ActionInstant* Show::reverse()
{
    return Hide::create();
}

Show* Show::clone() const
{
    return create();
}

Hide* Hide::create()
{
    return createWith("Hide::create", new Hide(), [](Hide*) { return true; });
}

void Hide::update(float)
{
    if (_target)
        _target->setVisible(false);
}

ActionInstant* Hide::reverse()
{
    return Show::create();
}

Hide* Hide::clone() const
{
    return create();
}

} // namespace engine
