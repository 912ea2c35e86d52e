#pragma once
/// Four vertices of one textured rectangle, 96 bytes, in the order top-left,
/// bottom-left, top-right, bottom-right.
///
/// The renderer draws quad i from the indices 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1:
/// the triangles (top-left, bottom-left, top-right) and
/// (bottom-right, top-right, bottom-left). A new quad is all zeros.
///
/// Usage:
/// \code
/// TexturedQuad quad;
/// quad.topLeft.position = {0, 10, 0};
/// quad.topLeft.color = Color4B::WHITE;
/// quad.topLeft.texCoord = {0, 0};
/// \endcode

#include "engine/render/TexturedVertex.h"

namespace engine {

struct TexturedQuad {
    TexturedVertex topLeft;
    TexturedVertex bottomLeft;
    TexturedVertex topRight;
    TexturedVertex bottomRight;
};

static_assert(sizeof(TexturedQuad) == 96, "TexturedQuad is a GPU buffer format");

} // namespace engine
