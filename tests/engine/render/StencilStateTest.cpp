/*
 * Checks that StencilState can save and restore GL's stencil settings and write masks, and that
 * its layer calls clip drawing to a shape. The first test sets unusual values, captures them,
 * disturbs them and restores them. The second follows the clipping order: capture, beginLayer,
 * draw the shape, testLayer, draw the content, restore. It reads both the stencil and the colour
 * buffer along the way.
 */
#include "engine/render/StencilState.h"

#include "engine/base/Color4F.h"
#include "engine/base/Point.h"
#include "engine/render/PrimitiveDrawing.h"

#include "support/GLTestContext.h"
#include "support/PixelReader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace engine;
using testing_support::Rgba;

namespace {

const Rgba EMPTY = {0, 0, 0, 0};
const Rgba RED = {255, 0, 0, 255};

class StencilStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        gl.usePixelProjection();
        gl.clear();
    }

    static int stencilAt(int x, int y) { return testing_support::PixelReader::stencilAt(x, y); }

    static void fillRect(float x0, float y0, float x1, float y1)
    {
        // Always opaque red, so a pixel that passes the stencil reads as RED and a blocked one
        // stays EMPTY.
        PrimitiveDrawing::drawSolidRect(Point(x0, y0), Point(x1, y1), Color4F(1, 0, 0, 1));
    }

    testing_support::GLTestContext gl;
};

TEST_F(StencilStateTest, CaptureReadsWhatRestorePutsBack)
{
    EXPECT_EQ(StencilState::stencilBits(), 8);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_LEQUAL, 5, 0x0F);
    // Three different operations, so a capture or restore that swapped two of them would be
    // noticed.
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glStencilMask(0xF0);
    glDepthMask(GL_FALSE);
    // Alternating channels show whether each one is stored separately and in the right place.
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    const StencilState saved = StencilState::capture();
    EXPECT_TRUE(saved.stencilTestEnabled);
    EXPECT_EQ(saved.stencilFunc, unsigned(GL_LEQUAL));
    EXPECT_EQ(saved.stencilRef, 5);
    EXPECT_EQ(saved.stencilValueMask, 0x0Fu);
    EXPECT_EQ(saved.stencilWriteMask, 0xF0u);
    EXPECT_EQ(saved.stencilFail, unsigned(GL_INCR));
    EXPECT_EQ(saved.stencilPassDepthFail, unsigned(GL_DECR));
    EXPECT_EQ(saved.stencilPassDepthPass, unsigned(GL_INVERT));
    EXPECT_FALSE(saved.depthWriteMask);
    EXPECT_TRUE(saved.colorWriteMask[0] && !saved.colorWriteMask[1] && saved.colorWriteMask[2] && !saved.colorWriteMask[3]);

    // These two calls change the stencil settings and the write masks, so the restores below have
    // something to undo.
    StencilState::beginLayer(1, false);
    StencilState::suppressWrites();
    saved.restoreStencil();
    saved.restoreWriteMasks();
    const StencilState again = StencilState::capture();
    EXPECT_EQ(again.stencilFunc, saved.stencilFunc);
    EXPECT_EQ(again.stencilRef, saved.stencilRef);
    EXPECT_EQ(again.stencilValueMask, saved.stencilValueMask);
    EXPECT_EQ(again.stencilWriteMask, saved.stencilWriteMask);
    EXPECT_EQ(again.stencilFail, saved.stencilFail);
    EXPECT_TRUE(again.stencilTestEnabled);
    EXPECT_FALSE(again.depthWriteMask);
    EXPECT_FALSE(again.colorWriteMask[1]);

    // Leaves GL as later drawing expects it; a colour mask still in force would hold back green
    // and alpha.
    StencilState().restoreStencil(); // GL's defaults
    StencilState().restoreWriteMasks();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StencilStateTest, LayerBitIsResetEverywhereSetByWhatDrawsAndThenTested)
{
    struct Case {
        const char* what;
        bool inverted;
        // The buffer starts at 0xFF. Plain: bit 2 is cleared everywhere, giving 0xFD, and the
        // shape sets it again, giving 0xFF inside. Inverted: the bit is set everywhere and the
        // shape clears it. The other bits must stay as they were.
        int insideBits, outsideBits; // stencil after the stencil shape drew, bit 1 as layer
        Rgba inside, outside;        // colour after the content drew
    };
    const Case cases[] = {
        {"plain", false, 0xFF, 0xFD, RED, EMPTY},
        {"inverted", true, 0xFD, 0xFF, EMPTY, RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.clear();
        glClearStencil(0xFF); // outer bits set, and a stale layer bit to reset
        // A stencil clear obeys the stencil write mask, so it has to run before beginLayer and
        // after the previous round's restore.
        glClear(GL_STENCIL_BUFFER_BIT);
        // Puts GL's default clear value back, so later clears don't fill the stencil with 0xFF.
        glClearStencil(0);
        // Taken before beginLayer changes the settings, so it holds the state from outside the
        // layer.
        const StencilState saved = StencilState::capture();

        StencilState::beginLayer(2, c.inverted);
        fillRect(10, 10, 50, 50); // the stencil shape: writes the bit, never the colour
        EXPECT_EQ(gl.readPixel(20, 20), EMPTY);
        EXPECT_EQ(stencilAt(20, 20), c.insideBits);
        EXPECT_EQ(stencilAt(100, 100), c.outsideBits);

        // Mask 3 covers the layer's bit 2 and the outer bit 1, and content needs both: 0xFF & 3 is
        // 3 and passes, 0xFD & 3 is 1 and is blocked.
        StencilState::testLayer(3, saved);
        fillRect(0, 0, 256, 256); // the content
        EXPECT_EQ(gl.readPixel(20, 20), c.inside);
        EXPECT_EQ(gl.readPixel(100, 100), c.outside);
        saved.restoreStencil();
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
