#pragma once
/// One vertex as the GPU reads it: position, colour, texture coordinate.
///
/// The layout is a GPU buffer format that sprites, atlases, particles and the
/// renderer share: position at byte 0 (3 floats), colour at byte 12 (4 bytes,
/// normalised by GL), texture coordinate at byte 16 (2 floats), 24 bytes in all.

#include "engine/base/Color4B.h"
#include "engine/render/TexCoord.h"
#include "engine/render/Vertex3F.h"

#include <cstddef>

namespace engine {

struct TexturedVertex {
    Vertex3F position;
    Color4B color;
    TexCoord texCoord;
};

static_assert(sizeof(TexturedVertex) == 24, "TexturedVertex is a GPU vertex format");
static_assert(offsetof(TexturedVertex, position) == 0, "position at byte 0");
static_assert(offsetof(TexturedVertex, color) == 12, "colour at byte 12");
static_assert(offsetof(TexturedVertex, texCoord) == 16, "texture coordinate at byte 16");

} // namespace engine
