#pragma once
/// Small scalar helpers shared by the geometry and matrix code.

#include <cfloat>
#include <cmath>

namespace engine {

/// Whether `a` and `b` differ by strictly less than FLT_EPSILON.
///
/// NOTE: an absolute test on purpose: setters of positions, anchors and sizes
/// use it to skip stores that would change nothing visible, and those values
/// live on a pixel scale where a relative test buys nothing.
inline bool isNearlyEqual(float a, float b)
{
    return std::fabs(a - b) < FLT_EPSILON;
}

/// `degrees` converted to radians (degrees · 0.017453292).
inline float degreesToRadians(float degrees)
{
    return degrees * 0.017453292f;
}

/// x · x.
inline float square(float x)
{
    return x * x;
}

} // namespace engine
