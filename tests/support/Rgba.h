#pragma once
/// One pixel as read back from a frame buffer or a window grab.

#include <cstdint>
#include <ostream>

namespace testing_support {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Rgba& other) const { return !(*this == other); }
};

/// Readable pixels in test failures.
inline std::ostream& operator<<(std::ostream& out, const Rgba& pixel)
{
    return out << '(' << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a) << ')';
}

} // namespace testing_support
