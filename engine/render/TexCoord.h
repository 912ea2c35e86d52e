#pragma once
/// A texture coordinate: u, v as 32-bit floats, 8 bytes with no padding.

namespace engine {

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(TexCoord) == 8, "TexCoord is part of a GPU vertex format");

} // namespace engine
