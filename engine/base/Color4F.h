#pragma once
/// A colour with alpha as floats from 0 to 1.

namespace engine {

struct Color4F {
    /// Transparent black, (0, 0, 0, 0).
    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    /// Exact comparison of the four components.
    bool operator==(const Color4F& other) const;
    bool operator!=(const Color4F& other) const;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

} // namespace engine
