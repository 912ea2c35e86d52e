/*
 * Tracks a touch's first, previous and current points in view coordinates and converts them only
 * when asked, so a new converter also affects touches that already exist.
 */
#include "engine/core/events/Touch.h"

#include <utility>

namespace engine {
namespace {
Touch::LocationConverter& locationConverter()
{
    static Touch::LocationConverter converter;
    return converter;
}

Point toGL(const Point& point)
{
    const Touch::LocationConverter& converter = locationConverter();
    return converter ? converter(point) : point;
}
} // namespace

Touch::Touch() = default;

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    // Must run before _point is overwritten: after (10, 20) and then (12, 25), the previous and
    // start points are both (10, 20).
    _prevPoint = _point;
    _point.setPoint(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

void Touch::setLocationConverter(LocationConverter converter)
{
    locationConverter() = std::move(converter);
}

Point Touch::getLocation() const
{
    return toGL(_point);
}

Point Touch::getStartLocation() const
{
    return toGL(_startPoint);
}

} // namespace engine
