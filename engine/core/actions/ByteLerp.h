#pragma once
/// Interpolation of colour and opacity bytes for the fade and tint actions.

#include <cstdint>

namespace engine {

/// The integer part of from + (to − from) × t, clamped to 0..255.
///
/// NOTE: easings that overshoot (EaseBack) hand out progress below 0 and
/// above 1; the clamp keeps those from wrapping round a byte. NaN gives 0.
inline std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t)
{
    const float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(value);
}

} // namespace engine
