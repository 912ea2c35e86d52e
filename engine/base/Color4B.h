#pragma once
/// A colour with alpha: red, green, blue and alpha as bytes.

#include "engine/base/Color3B.h"

#include <cstdint>

namespace engine {

struct Color4B {
    /// Transparent black, (0, 0, 0, 0).
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    /// The colour, fully opaque.
    constexpr explicit Color4B(const Color3B& color)
        : r(color.r), g(color.g), b(color.b), a(255) {}

    bool operator==(const Color4B& other) const;
    bool operator!=(const Color4B& other) const;

    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

} // namespace engine
