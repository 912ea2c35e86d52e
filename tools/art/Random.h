// A small fixed-seed generator, so every build draws the same sparkles.
#pragma once

#include <cstdint>

namespace art {

class Random {
public:
    explicit Random(uint32_t seed) : _state(seed) {}

    /// A value uniform in [0, 1).
    double next()
    {
        _state = _state * 1664525u + 1013904223u;
        return (_state >> 8) / 16777216.0;
    }
    /// A value uniform in [low, high).
    double range(double low, double high) { return low + (high - low) * next(); }

private:
    uint32_t _state;
};

} // namespace art
