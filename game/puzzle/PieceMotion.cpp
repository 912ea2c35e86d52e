/*
 * Works out where a piece is at a given time along its path. The factory functions store a kind
 * with its end points and duration, and `positionAt` picks the line or curve from them; nothing
 * changes between calls, so times may be asked in any order.
 */
#include "game/puzzle/PieceMotion.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the height of a piece's 32-point frame: how far the curves swing out.
constexpr float curveSwing = 16.0f;

// A duration of zero or less counts as finished, which also avoids dividing by zero.
float progress(float elapsed, float duration)
{
    return duration <= 0 ? 1.0f : std::min(1.0f, std::max(0.0f, elapsed / duration));
}

} // namespace

PieceMotion PieceMotion::still(const engine::Point& at)
{
    PieceMotion motion;
    motion._from = at;
    return motion;
}

PieceMotion PieceMotion::fall(const engine::Point& from, const engine::Point& to, float duration)
{
    PieceMotion motion;
    motion._kind = Kind::line;
    motion._from = from;
    motion._to = to;
    motion._duration = duration;
    return motion;
}

PieceMotion PieceMotion::move(const engine::Point& from, const engine::Point& to)
{
    // `fall` fills in the end points and duration; only the kind differs.
    PieceMotion motion = fall(from, to, curveDuration);
    motion._kind = Kind::curve;
    return motion;
}

PieceMotion PieceMotion::bounce(const engine::Point& from, const engine::Point& via, const engine::Point& to)
{
    PieceMotion motion = fall(from, to, 2 * curveDuration);
    motion._kind = Kind::bounce;
    motion._via = via;
    return motion;
}

PieceMotion PieceMotion::wobble(const engine::Point& from, const std::array<engine::Point, 4>& points)
{
    PieceMotion motion = still(from);
    motion._kind = Kind::wobble;
    motion._points = points;
    return motion;
}

engine::Point PieceMotion::positionAt(float elapsed) const
{
    switch (_kind) {
    case Kind::still: return _from;
    case Kind::line: return lineAt(_from, _to, progress(elapsed, _duration));
    case Kind::curve: return curveAt(_from, _to, progress(elapsed, _duration));
    case Kind::bounce:
        // At exactly `curveDuration` the second leg starts from `_via`, where the first one ends,
        // so the path has no jump.
        if (elapsed < curveDuration)
            return curveAt(_from, _via, progress(elapsed, curveDuration));
        return curveAt(_via, _to, progress(elapsed - curveDuration, curveDuration));
    case Kind::wobble: {
        // Step 0 runs from `_from` to point 0, step 1 from point 0 to point 1, and step 4 from
        // point 3 back to point 0. `_from` is left once and not visited again.
        const int step = static_cast<int>(std::max(0.0f, elapsed) / wobbleStep);
        const engine::Point start = step == 0 ? _from : _points[(step - 1) % 4];
        return lineAt(start, _points[step % 4], progress(elapsed - static_cast<float>(step) * wobbleStep, wobbleStep));
    }
    }
    return _from;
}

engine::Point PieceMotion::lineAt(const engine::Point& from, const engine::Point& to, float t)
{
    return from + (to - from) * t;
}

engine::Point PieceMotion::curveSide(const engine::Point& from, const engine::Point& to)
{
    // The side depends on the heading: up gives +x, down -x, right +y, left -y. Two pieces trading
    // places therefore swing to opposite sides.
    if (from.x == to.x)
        return engine::Point(from.y < to.y ? curveSwing : -curveSwing, 0);
    return engine::Point(0, from.x <= to.x ? curveSwing : -curveSwing);
}

engine::Point PieceMotion::curveAt(const engine::Point& from, const engine::Point& to, float t)
{
    const engine::Point side = curveSide(from, to);
    // A cubic from `from` through the two control points beside the line.
    const engine::Point c1 = side;
    // Control points and end are relative to `from`. From (0, 0) to (32, 0) the side is (0, 16),
    // and t = 0.5 gives (16, 12): the curve reaches three quarters of the swing.
    const engine::Point c2 = to - from + side;
    const engine::Point end = to - from;
    const float u = 1.0f - t;
    return from + c1 * (3.0f * t * u * u) + c2 * (3.0f * t * t * u) + end * (t * t * t);
}
