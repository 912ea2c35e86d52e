/*
 * Evaluates a cubic curve on each axis and adds the result to a start position that follows the
 * target. Starting records where the target stands, and each update measures its drift from the
 * position written last. The absolute variant turns its points into offsets at every start and
 * then shares the same update.
 */
#include "engine/core/actions/BezierBy.h"

#include "engine/core/Node.h"

namespace engine {
namespace {

// The cubic from 0 through c1 and c2 to `end`, on one axis.
float bezierAt(float c1, float c2, float end, float t)
{
    const float u = 1.0f - t;
    // The start point is 0, so its term drops out; t = 0.5 gives 0.375 c1 + 0.375 c2 + 0.125 end.
    return 3.0f * t * u * u * c1 + 3.0f * t * t * u * c2 + t * t * t * end;
}

} // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    return createWith("BezierBy::create", new BezierBy(),
                      [&](BezierBy* action) { return action->initWithDuration(duration, config); });
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _config = config;
    return true;
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void BezierBy::update(float time)
{
    if (!_target)
        return;
    const Point offset(bezierAt(_config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x, time),
                       bezierAt(_config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y, time));
    // A shift of 5 made elsewhere since the last write moves the start by 5 too, so it is kept.
    _startPosition = _startPosition + (_target->getPosition() - _previousPosition);
    const Point position = _startPosition + offset;
    _target->setPosition(position);
    _previousPosition = position;
}

BezierBy* BezierBy::reverse()
{
    // Seen from the old end the controls swap roles: end 200 with controls 50 and 150 becomes end
    // -200 with -50 and -150.
    const BezierConfig back{-_config.endPosition, _config.controlPoint2 - _config.endPosition,
                            _config.controlPoint1 - _config.endPosition};
    return create(_duration, back);
}

BezierBy* BezierBy::clone() const
{
    return create(_duration, _config);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    return createWith("BezierTo::create", new BezierTo(), [&](BezierTo* action) {
        const bool initialised = action->BezierBy::initWithDuration(duration, config);
        action->_toConfig = config;
        return initialised;
    });
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    if (!target)
        return;
    // Needs _startPosition from the base call above; _toConfig stays absolute, so a restart
    // elsewhere measures afresh.
    _config.endPosition = _toConfig.endPosition - _startPosition;
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
}

BezierBy* BezierTo::reverse()
{
    return nullptr;
}

BezierTo* BezierTo::clone() const
{
    return create(_duration, _toConfig);
}

} // namespace engine
