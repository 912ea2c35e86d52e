#pragma once
/// An axis-aligned rectangle: origin (left, bottom) and size.
///
/// Negative widths or heights are kept as they are: every edge is computed as
/// x + width and y + height without normalising, so such a rectangle contains
/// nothing and intersects only what reaches past its origin.

#include "engine/base/Point.h"
#include "engine/base/Size.h"

namespace engine {

class Rect {
public:
    Point origin;
    Size size;

    /// (0, 0, 0, 0).
    constexpr Rect() = default;

    /// (x, y, width, height).
    constexpr Rect(float x, float y, float width, float height)
        : origin(x, y), size(width, height)
    {
    }

    /// Overwrite all four fields.
    void setRect(float x, float y, float width, float height)
    {
        origin.setPoint(x, y);
        size = Size(width, height);
    }

    /// Whether all four fields differ by strictly less than FLT_EPSILON.
    bool isNearlyEqual(const Rect& other) const
    {
        return origin.isNearlyEqual(other.origin) && size.isNearlyEqual(other.size);
    }

    /// x.
    float getLeft() const { return origin.x; }
    /// x + width.
    float getRight() const { return origin.x + size.width; }
    /// y.
    float getBottom() const { return origin.y; }
    /// y + height.
    float getTop() const { return origin.y + size.height; }

    /// Whether `point` lies inside or on any of the four edges; a NaN coordinate is outside.
    bool contains(const Point& point) const
    {
        return point.x >= getLeft() && point.x <= getRight()
            && point.y >= getBottom() && point.y <= getTop();
    }

    /// Whether the rectangles overlap; touching along an edge or at a corner counts.
    bool intersects(const Rect& other) const
    {
        return !(other.getLeft() > getRight() || getLeft() > other.getRight()
            || other.getBottom() > getTop() || getBottom() > other.getTop());
    }

    /// (0, 0, 0, 0).
    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{};

} // namespace engine
