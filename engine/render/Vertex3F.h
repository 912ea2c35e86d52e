#pragma once
/// A vertex position: x, y, z as 32-bit floats, 12 bytes with no padding.

namespace engine {

struct Vertex3F {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

static_assert(sizeof(Vertex3F) == 12, "Vertex3F is part of a GPU vertex format");

} // namespace engine
