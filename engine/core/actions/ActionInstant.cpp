#include "engine/core/actions/ActionInstant.h"

#include "engine/core/Node.h"

#include <utility>

namespace engine {
namespace {

template <class T>
T* autoreleased(T* action)
{
    action->autorelease();
    return action;
}

} // namespace

void ActionInstant::step(float)
{
    update(1.0f);
}

// ---- CallFunc ------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function)
{
    auto* action = new CallFunc();
    action->_function = std::move(function);
    return autoreleased(action);
}

void CallFunc::execute()
{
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
    auto* action = new CallFuncN();
    action->_functionN = std::move(function);
    return autoreleased(action);
}

void CallFuncN::execute()
{
    if (_functionN)
        _functionN(_target);
}

CallFuncN* CallFuncN::reverse()
{
    return clone();
}

CallFuncN* CallFuncN::clone() const
{
    return create(_functionN);
}

// ---- Place ---------------------------------------------------------------------

Place* Place::create(const Point& position)
{
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}

void Place::update(float)
{
    if (_target)
        _target->setPosition(_position);
}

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
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    return autoreleased(action);
}

void RemoveSelf::update(float)
{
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
    return autoreleased(new Show());
}

void Show::update(float)
{
    if (_target)
        _target->setVisible(true);
}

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
    return autoreleased(new Hide());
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
