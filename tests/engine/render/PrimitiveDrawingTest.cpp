/*
 * Draws rectangles and polygons through a live GL context, then checks the pixels read back and
 * the draw and vertex totals in RenderStats. The fixture gives each test a pixel projection, a
 * cleared target and zeroed totals, so coordinates are plain pixels and the expected counts are
 * absolute. The last test follows the reference count of the shader program that drawing holds,
 * through freeing and a rebuild.
 */
#include "engine/render/PrimitiveDrawing.h"

#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/Point.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderCache.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::Rgba;

namespace {

const Rgba EMPTY = {0, 0, 0, 0};
const Rgba RED = {255, 0, 0, 255};

class PrimitiveDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no GL call there runs
        // without a context.
        ASSERT_TRUE(gl.isReady());
        gl.usePixelProjection();
        gl.clear();
        // The totals are static and outlive the fixture; without the reset, draws from an earlier
        // test would be counted here.
        RenderStats::resetDrawStats();
    }

    testing_support::GLTestContext gl;
};

TEST_F(PrimitiveDrawingTest, DrawSolidRectFillsItsPixelsAndCountsOneDraw)
{
    struct Case {
        const char* what;
        Point origin, destination;
        // A far edge is exclusive: a rectangle from 0 to 10 fills columns 0 to 9, so 9 is inside
        // and 10 is outside.
        Point inside[2];  // pixels that must be filled
        Point outside[2]; // their neighbours just past the edges
    };
    const Case cases[] = {
        {"from the origin", {0, 0}, {10, 5}, {{0, 0}, {9, 4}}, {{10, 0}, {0, 5}}},
        {"corners given the other way round", {50, 40}, {20, 30}, {{20, 30}, {49, 39}}, {{19, 35}, {35, 40}}},
    };
    unsigned int draws = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PrimitiveDrawing::drawSolidRect(test.origin, test.destination, Color4F(1, 0, 0, 1));
        ++draws;
        EXPECT_EQ(RenderStats::getDrawCallCount(), draws);
        // The totals run on from case to case, so the second rectangle must bring them to 2 draws
        // and 8 vertices.
        EXPECT_EQ(RenderStats::getDrawnVertexCount(), 4 * draws);
        for (const Point& pixel : test.inside)
            EXPECT_EQ(gl.readPixel(int(pixel.x), int(pixel.y)), RED) << pixel.x << ", " << pixel.y;
        for (const Point& pixel : test.outside)
            EXPECT_EQ(gl.readPixel(int(pixel.x), int(pixel.y)), EMPTY) << pixel.x << ", " << pixel.y;
    }
}

TEST_F(PrimitiveDrawingTest, DrawSolidPolygonFillsAFanAndCountsItsVertices)
{
    const Point triangle[] = {{100, 100}, {200, 100}, {100, 200}};
    PrimitiveDrawing::drawSolidPolygon(triangle, 3, Color4F(0, 1, 0, 1));
    EXPECT_EQ(RenderStats::getDrawCallCount(), 1u);
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 3u);
    EXPECT_EQ(gl.readPixel(120, 120), (Rgba{0, 255, 0, 255}));
    // The long side is the line x + y = 300: 120 + 120 = 240 lies within it, 180 + 180 = 360 past
    // it.
    EXPECT_EQ(gl.readPixel(180, 180), EMPTY); // beyond the long side
}

TEST_F(PrimitiveDrawingTest, EachDrawUsesItsOwnColourAndTheCurrentModelView)
{
    PrimitiveDrawing::drawSolidRect(Point(0, 0), Point(10, 10), Color4F(1, 0, 0, 1));
    Mat4 moved;
    mat4Identity(&moved);
    // Elements 12 and 13 hold the x and y translation, so the second square covers 100 to 110 by
    // 50 to 60.
    moved.m[12] = 100.0f;
    moved.m[13] = 50.0f;
    pushMatrix();
    loadMatrix(&moved);
    PrimitiveDrawing::drawSolidRect(Point(0, 0), Point(10, 10), Color4F(0, 0, 1, 1));
    popMatrix();
    EXPECT_EQ(gl.readPixel(5, 5), RED);
    EXPECT_EQ(gl.readPixel(105, 55), (Rgba{0, 0, 255, 255}));
}

TEST_F(PrimitiveDrawingTest, NothingToDrawReportsNothing)
{
    const Point one[] = {{1, 1}};
    PrimitiveDrawing::drawSolidPolygon(one, 0, Color4F(1, 1, 1, 1));
    // A null array must be turned away even though its count is 4, just as a count of 0 is with a
    // valid array.
    PrimitiveDrawing::drawSolidPolygon(nullptr, 4, Color4F(1, 1, 1, 1));
    EXPECT_EQ(RenderStats::getDrawCallCount(), 0u);
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 0u);
}

TEST_F(PrimitiveDrawingTest, KeepsItsProgramUntilFreedAndTakesItAgainAfterwards)
{
    PrimitiveDrawing::lazyInit();
    GLProgram* program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_U_COLOR);
    ASSERT_NE(program, nullptr);
    // One reference belongs to the cache and one to PrimitiveDrawing; freeResources gives back
    // only the second.
    EXPECT_EQ(program->getReferenceCount(), 2u);
    PrimitiveDrawing::lazyInit(); // once only
    EXPECT_EQ(program->getReferenceCount(), 2u);
    PrimitiveDrawing::freeResources();
    EXPECT_EQ(program->getReferenceCount(), 1u);

    // The purge order: primitives, then the cache; the next draw builds everything again.
    ShaderCache::destroyInstance();
    PrimitiveDrawing::drawSolidRect(Point(0, 0), Point(10, 10), Color4F(1, 0, 0, 1));
    EXPECT_EQ(gl.readPixel(5, 5), RED);
}

} // namespace
