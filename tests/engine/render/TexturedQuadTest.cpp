/*
 * Pins the size and field order of the vertex and quad structures, and checks that a new quad
 * starts zeroed.
 */
#include "engine/render/TexturedQuad.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace engine;

namespace {

TEST(TexturedQuadTest, VertexLayoutIsTheGpuFormat)
{
    // 12 bytes of position, 4 of color and 8 of texture coordinates, with no padding between them.
    EXPECT_EQ(sizeof(TexturedVertex), 24u);
    EXPECT_EQ(offsetof(TexturedVertex, position), 0u);
    EXPECT_EQ(offsetof(TexturedVertex, color), 12u);
    EXPECT_EQ(offsetof(TexturedVertex, texCoord), 16u);
}

TEST(TexturedQuadTest, CornersFollowEachOtherInDrawingOrder)
{
    EXPECT_EQ(sizeof(TexturedQuad), 96u);
    EXPECT_EQ(offsetof(TexturedQuad, topLeft), 0u);
    EXPECT_EQ(offsetof(TexturedQuad, bottomLeft), 24u);
    EXPECT_EQ(offsetof(TexturedQuad, topRight), 48u);
    EXPECT_EQ(offsetof(TexturedQuad, bottomRight), 72u);
}

TEST(TexturedQuadTest, NewQuadIsAllZeros)
{
    // Filled beforehand so that the zeros must come from the constructor.
    unsigned char garbage[sizeof(TexturedQuad)];
    std::memset(garbage, 0xAB, sizeof garbage);
    auto* quad = new (garbage) TexturedQuad();
    const unsigned char zeros[sizeof(TexturedQuad)] = {};
    EXPECT_EQ(std::memcmp(quad, zeros, sizeof zeros), 0);
}

} // namespace
