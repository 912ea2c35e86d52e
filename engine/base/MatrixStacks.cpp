/*
 * Keeps three stacks and a pointer to the current one, built on first use. A visit's matrix is
 * only remembered in `standIn`, and the functions that touch the model-view stack push it first,
 * so a scope nobody looks into costs no copy. Scopes nest through the value `beginModelView`
 * returns and must close in reverse order.
 */
#include "engine/base/MatrixStacks.h"

#include "engine/base/Fail.h"
#include "engine/base/MatrixStack.h"

#include <initializer_list>

namespace engine {
namespace {

MatrixStack modelViewStack;
MatrixStack projectionStack;
MatrixStack textureStack;
MatrixStack* currentStack = nullptr;
bool initialised = false;
// The innermost open visit scope's matrix, standing in for the model-view top.
ModelViewScope standIn;

MatrixStack* stackForMode(unsigned int mode)
{
    switch (mode) {
    case MATRIX_MODE_MODELVIEW:
        return &modelViewStack;
    case MATRIX_MODE_PROJECTION:
        return &projectionStack;
    case MATRIX_MODE_TEXTURE:
        return &textureStack;
    default:
        return nullptr;
    }
}

/// Push the stand-in matrix before anything looks at the model-view stack.
void pushStandIn()
{
    // A failed push leaves the flag false, so the next access tries again and `endModelView` pops
    // nothing.
    if (standIn.matrix && !standIn.pushed)
        standIn.pushed = matrixStackPush(&modelViewStack, standIn.matrix);
}

/// The current stack, its stand-in pushed first; null without stacks.
MatrixStack* current()
{
    if (!initMatrixStacks())
        return nullptr;
    if (currentStack == &modelViewStack)
        pushStandIn();
    return currentStack;
}

} // namespace

bool initMatrixStacks()
{
    if (initialised)
        return true;
    Mat4 identity;
    mat4Identity(&identity);
    for (MatrixStack* stack : {&modelViewStack, &projectionStack, &textureStack}) {
        if (!matrixStackInit(stack, MATRIX_STACK_INITIAL_CAPACITY)
            || !matrixStackPush(stack, &identity)) {
            // Releases the stacks already built too, so a later call starts over from nothing.
            freeMatrixStacks();
            return false;
        }
    }
    currentStack = &modelViewStack;
    initialised = true;
    return true;
}

void setMatrixMode(unsigned int mode)
{
    if (!initMatrixStacks())
        return;
    if (MatrixStack* stack = stackForMode(mode))
        currentStack = stack;
}

void getMatrix(unsigned int mode, Mat4* out)
{
    if (!initMatrixStacks())
        return;
    if (mode == MATRIX_MODE_MODELVIEW)
        pushStandIn();
    if (const MatrixStack* stack = stackForMode(mode))
        mat4Assign(out, stack->top);
}

void loadIdentityMatrix()
{
    if (MatrixStack* stack = current())
        mat4Identity(stack->top);
}

void loadMatrix(const Mat4* matrix)
{
    if (MatrixStack* stack = current())
        mat4Assign(stack->top, matrix);
}

void multiplyMatrix(const Mat4* matrix)
{
    if (MatrixStack* stack = current())
        mat4Multiply(stack->top, stack->top, matrix);
}

void pushMatrix()
{
    if (MatrixStack* stack = current())
        matrixStackPush(stack, stack->top);
}

void popMatrix()
{
    if (!currentStack)
        ENGINE_FAIL_VOID("ignored, the matrix stacks are not set up");
    if (currentStack == &modelViewStack)
        pushStandIn();
    matrixStackPop(currentStack);
}

void freeMatrixStacks()
{
    for (MatrixStack* stack : {&modelViewStack, &projectionStack, &textureStack})
        matrixStackRelease(stack);
    currentStack = nullptr;
    initialised = false;
    standIn = ModelViewScope{};
}

ModelViewScope beginModelView(const Mat4* matrix)
{
    if (initMatrixStacks())
        currentStack = &modelViewStack;
    // The outer scope may still be unpushed. If A is open and unread and B inside it is read, only
    // B is pushed; closing B pops it and restores A with its flag false, so a later read pushes A.
    const ModelViewScope outer = standIn;
    standIn = ModelViewScope{matrix, false};
    return outer;
}

void endModelView(const ModelViewScope& outer)
{
    // Names the model-view stack directly because the mode may have changed within the scope. The
    // current stack is not restored here.
    if (standIn.pushed)
        matrixStackPop(&modelViewStack);
    standIn = outer;
}

} // namespace engine
