#pragma once
/// An opaque colour: red, green and blue as bytes.

#include <cstdint>

namespace engine {

struct Color4B;

struct Color3B {
    /// Black, (0, 0, 0).
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : r(red), g(green), b(blue) {}

    bool operator==(const Color3B& other) const;
    bool operator!=(const Color3B& other) const;
    /// False only when red, green and blue are equal and `other` is fully opaque.
    bool operator!=(const Color4B& other) const;

    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

} // namespace engine
