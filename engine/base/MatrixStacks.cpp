#include "engine/base/MatrixStacks.h"

#include "engine/base/Log.h"
#include "engine/base/MatrixStack.h"

#include <initializer_list>

namespace engine {
namespace {

MatrixStack modelViewStack;
MatrixStack projectionStack;
MatrixStack textureStack;
MatrixStack* currentStack = nullptr;
bool initialised = false;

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
    if (const MatrixStack* stack = stackForMode(mode))
        mat4Assign(out, stack->top);
}

void loadIdentityMatrix()
{
    if (initMatrixStacks())
        mat4Identity(currentStack->top);
}

void loadMatrix(const Mat4* matrix)
{
    if (initMatrixStacks())
        mat4Assign(currentStack->top, matrix);
}

void multiplyMatrix(const Mat4* matrix)
{
    if (initMatrixStacks())
        mat4Multiply(currentStack->top, currentStack->top, matrix);
}

void pushMatrix()
{
    if (initMatrixStacks())
        matrixStackPush(currentStack, currentStack->top);
}

void popMatrix()
{
    if (!currentStack) {
        log("popMatrix: ignored, the matrix stacks are not set up");
        return;
    }
    matrixStackPop(currentStack);
}

void freeMatrixStacks()
{
    for (MatrixStack* stack : {&modelViewStack, &projectionStack, &textureStack})
        matrixStackRelease(stack);
    currentStack = nullptr;
    initialised = false;
}

} // namespace engine
