#include "engine/core/actions/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    auto* action = new MoveBy();
    return finishCreate(action, action->initWithDuration(duration, delta), "MoveBy::create");
}

bool MoveBy::initWithDuration(float duration, const Point& delta)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _positionDelta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void MoveBy::update(float time)
{
    if (!_target)
        return;
    _startPosition = _startPosition + (_target->getPosition() - _previousPosition);
    const Point position = _startPosition + _positionDelta * time;
    _target->setPosition(position);
    _previousPosition = position;
}

MoveBy* MoveBy::reverse()
{
    return create(_duration, -_positionDelta);
}

MoveBy* MoveBy::clone() const
{
    return create(_duration, _positionDelta);
}

MoveTo* MoveTo::create(float duration, const Point& position)
{
    auto* action = new MoveTo();
    const bool initialised = action->MoveBy::initWithDuration(duration, Point());
    action->_endPosition = position;
    return finishCreate(action, initialised, "MoveTo::create");
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (target)
        _positionDelta = _endPosition - target->getPosition();
}

MoveBy* MoveTo::reverse()
{
    return MoveBy::create(_duration, -_positionDelta);
}

MoveTo* MoveTo::clone() const
{
    return create(_duration, _endPosition);
}

} // namespace engine
