#pragma once
/// A 2-D extent of two floats, laid out like `Point`: content sizes, frame sizes.

#include "engine/base/MathUtil.h"

namespace engine {

class Size {
public:
    float width;
    float height;

    /// (0, 0).
    constexpr Size() : width(0.0f), height(0.0f) {}

    /// (width, height).
    constexpr Size(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}

    /// Exact comparison; a NaN component never compares equal.
    bool operator==(const Size& other) const
    {
        return width == other.width && height == other.height;
    }

    /// Exact comparison; a NaN component counts as different.
    bool operator!=(const Size& other) const { return !(*this == other); }

    /// Whether both extents differ by strictly less than FLT_EPSILON.
    bool isNearlyEqual(const Size& other) const
    {
        return engine::isNearlyEqual(width, other.width)
            && engine::isNearlyEqual(height, other.height);
    }

    /// (0, 0).
    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

} // namespace engine
