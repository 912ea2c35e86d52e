/*
 * Stores a touch's points as they are reported and converts them through the Director only when a
 * location is asked for.
 */
#include "engine/core/Touch.h"

#include "engine/core/Director.h"

namespace engine {

Touch::Touch() = default;

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    // Saved before `_point` is overwritten.
    _prevPoint = _point;
    _point.setPoint(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Point Touch::getLocation() const
{
    return Director::getInstance()->convertToGL(_point);
}

Point Touch::getStartLocation() const
{
    return Director::getInstance()->convertToGL(_startPoint);
}

} // namespace engine
