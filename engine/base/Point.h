#pragma once
/// A 2-D point or vector of two floats: positions, anchors, offsets.
///
/// Usage:
/// \code
/// Point centre = (a + b) / 2.0f;
/// if (!centre.isNearlyEqual(_position)) _position = centre;
/// \endcode

#include "engine/base/MathUtil.h"

namespace engine {

class Point {
public:
    float x;
    float y;

    /// (0, 0).
    constexpr Point() : x(0.0f), y(0.0f) {}

    /// (x, y).
    constexpr Point(float xValue, float yValue) : x(xValue), y(yValue) {}

    /// Overwrite both coordinates.
    void setPoint(float xValue, float yValue)
    {
        x = xValue;
        y = yValue;
    }

    /// Component-wise sum.
    Point operator+(const Point& other) const { return Point(x + other.x, y + other.y); }

    /// Component-wise difference.
    Point operator-(const Point& other) const { return Point(x - other.x, y - other.y); }

    /// Both signs flipped, so (0, 0) becomes (−0, −0), which still compares equal to (0, 0).
    Point operator-() const { return Point(-x, -y); }

    /// Both components multiplied by `factor`.
    Point operator*(float factor) const { return Point(x * factor, y * factor); }

    /// Both components divided by `divisor`; a zero divisor gives non-finite components.
    Point operator/(float divisor) const { return Point(x / divisor, y / divisor); }

    /// Exact comparison; a NaN component never compares equal.
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }

    /// Exact comparison; a NaN component counts as different.
    bool operator!=(const Point& other) const { return !(*this == other); }

    /// Whether both coordinates differ by strictly less than FLT_EPSILON.
    bool isNearlyEqual(const Point& other) const
    {
        return engine::isNearlyEqual(x, other.x) && engine::isNearlyEqual(y, other.y);
    }

    /// The point halfway between this one and `other`.
    Point midpointWith(const Point& other) const
    {
        return Point((x + other.x) * 0.5f, (y + other.y) * 0.5f);
    }

    /// (0, 0).
    static const Point ZERO;
};

inline constexpr Point Point::ZERO{0.0f, 0.0f};

} // namespace engine
