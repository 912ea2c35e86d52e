/*
 * Writes the target's position as a start plus a share of an offset, where the start absorbs
 * movement made by others between updates. The absolute variant only differs in measuring its
 * offset at each start.
 */
#include "engine/core/actions/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    return createWith("MoveBy::create", new MoveBy(),
                      [&](MoveBy* action) { return action->initWithDuration(duration, delta); });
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
    // With the last write at 10 and the target now at 13, the start shifts by 3, so the other
    // movement survives the write below.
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
    return createWith("MoveTo::create", new MoveTo(), [&](MoveTo* action) {
        // The zero offset is a placeholder until startWithTarget measures the real one.
        const bool initialised = action->MoveBy::initWithDuration(duration, Point());
        action->_endPosition = position;
        return initialised;
    });
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (target)
        _positionDelta = _endPosition - target->getPosition();
}

MoveBy* MoveTo::reverse()
{
    // Relative to wherever the target then is: a move to 100 that started at 30 reverses as a move
    // by -70.
    return MoveBy::create(_duration, -_positionDelta);
}

MoveTo* MoveTo::clone() const
{
    return create(_duration, _endPosition);
}

} // namespace engine
