#pragma once
/// One particle slot of a particle system: where the particle is, how its
/// colour, size and spin change, and how long it has left.
///
/// A system keeps a fixed array of these, zeroed when made, with the live
/// particles packed at the front. The gravity-mode and radius-mode fields sit
/// side by side; each mode reads only its own.

#include "engine/base/Color4F.h"
#include "engine/base/Point.h"

namespace engine {

struct Particle {
    Point pos;              ///< relative to the emitter's reference point
    Point startPos;         ///< the reference point when the particle was born
    Color4F color;          ///< current colour
    Color4F deltaColor;     ///< colour change per second
    float size = 0.0f;      ///< points
    float deltaSize = 0.0f; ///< points per second
    float rotation = 0.0f;      ///< degrees
    float deltaRotation = 0.0f; ///< degrees per second
    float timeToLive = 0.0f;    ///< seconds left
    unsigned int atlasIndex = 0; ///< index of the particle's quad
    // gravity mode
    Point dir;                    ///< velocity, points per second
    float radialAccel = 0.0f;     ///< towards (negative) or away from the reference point
    float tangentialAccel = 0.0f; ///< at right angles to the radial direction
    // radius mode
    float angle = 0.0f;            ///< radians
    float degreesPerSecond = 0.0f; ///< radians per second, despite the name
    float radius = 0.0f;
    float deltaRadius = 0.0f;      ///< per second
};

} // namespace engine
