/*
 * Drives GL directly for one clipping layer and saves and restores the state that the layer
 * disturbs. The calls follow a fixed order: capture copies the state into a value, beginLayer runs
 * before the mask shape draws, testLayer runs before the content draws, and the captured value
 * then puts the state back. beginLayer clears its bit by drawing a quad over the viewport with a
 * stencil operation that acts on failing fragments.
 */
#include "engine/render/StencilState.h"

#include "engine/base/Color4F.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/Point.h"
#include "engine/render/PrimitiveDrawing.h"

#include <GL/glew.h>

namespace engine {
namespace {
static_assert(StencilState::FUNC_ALWAYS == GL_ALWAYS, "FUNC_ALWAYS must be GL_ALWAYS");
static_assert(StencilState::OP_KEEP == GL_KEEP, "OP_KEEP must be GL_KEEP");

unsigned int readUnsigned(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    // Masks come back as signed integers: all bits set reads as -1.
    return static_cast<unsigned int>(value);
}

/// Both stacks to identity so that the rectangle (-1, -1)–(1, 1) is the whole
/// viewport, whatever projection and transforms are current.
void drawFullScreenQuad()
{
    setMatrixMode(MATRIX_MODE_MODELVIEW);
    pushMatrix();
    loadIdentityMatrix();
    setMatrixMode(MATRIX_MODE_PROJECTION);
    pushMatrix();
    loadIdentityMatrix();

    PrimitiveDrawing::drawSolidRect(Point(-1.0f, -1.0f), Point(1.0f, 1.0f), Color4F(1.0f, 1.0f, 1.0f, 1.0f));

    // Projection is still the current mode here, so its stack is popped first. The function leaves
    // modelview mode selected.
    popMatrix();
    setMatrixMode(MATRIX_MODE_MODELVIEW);
    popMatrix();
}

/// Every fragment fails and writes `failOperation` into the `mask` bit.
void failEverythingInto(unsigned int mask, GLenum failOperation)
{
    // GL_REPLACE writes the reference value, so the reference is the mask itself: with mask 0x4,
    // GL_REPLACE stores the 0x4 bit and GL_ZERO clears it. Other layers' bits survive only because
    // beginLayer has already limited stencil writes to this mask.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(failOperation, GL_KEEP, GL_KEEP);
}
} // namespace

int StencilState::stencilBits()
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

StencilState StencilState::capture()
{
    StencilState state;
    state.stencilTestEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    state.stencilWriteMask = readUnsigned(GL_STENCIL_WRITEMASK);
    state.stencilFunc = readUnsigned(GL_STENCIL_FUNC);
    glGetIntegerv(GL_STENCIL_REF, &state.stencilRef);
    state.stencilValueMask = readUnsigned(GL_STENCIL_VALUE_MASK);
    state.stencilFail = readUnsigned(GL_STENCIL_FAIL);
    state.stencilPassDepthFail = readUnsigned(GL_STENCIL_PASS_DEPTH_FAIL);
    state.stencilPassDepthPass = readUnsigned(GL_STENCIL_PASS_DEPTH_PASS);
    GLboolean depth = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    state.depthWriteMask = depth == GL_TRUE;
    GLboolean color[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, color);
    for (int i = 0; i < 4; ++i)
        state.colorWriteMask[i] = color[i] == GL_TRUE;
    return state;
}

void StencilState::beginLayer(unsigned int mask, bool inverted)
{
    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask);
    glDepthMask(GL_FALSE);
    failEverythingInto(mask, inverted ? GL_REPLACE : GL_ZERO);
    drawFullScreenQuad();
    failEverythingInto(mask, inverted ? GL_ZERO : GL_REPLACE);
}

// A layer with mask 0x4 is tested with 0x4 | 0x3 = 0x7, so a pixel holding 0x7 passes and one
// holding 0x5 fails. Keeping the stored value on every outcome leaves the bits intact while the
// content draws.
void StencilState::testLayer(unsigned int layerMaskAndBelow, const StencilState& saved)
{
    glDepthMask(saved.depthWriteMask ? GL_TRUE : GL_FALSE);
    glStencilFunc(GL_EQUAL, GLint(layerMaskAndBelow), layerMaskAndBelow);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// restoreWriteMasks undoes this, so the state must be captured before the call.
void StencilState::suppressWrites()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
}

void StencilState::restoreStencil() const
{
    glStencilFunc(stencilFunc, stencilRef, stencilValueMask);
    glStencilOp(stencilFail, stencilPassDepthFail, stencilPassDepthPass);
    glStencilMask(stencilWriteMask);
    if (stencilTestEnabled)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
}

void StencilState::restoreWriteMasks() const
{
    const auto flag = [](bool on) { return on ? GL_TRUE : GL_FALSE; };
    glColorMask(flag(colorWriteMask[0]), flag(colorWriteMask[1]), flag(colorWriteMask[2]), flag(colorWriteMask[3]));
    glDepthMask(flag(depthWriteMask));
}

} // namespace engine
