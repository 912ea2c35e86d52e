#include "engine/base/MatrixStack.h"

#include "engine/base/Fail.h"

#include <new>

namespace engine {
namespace {

bool grow(MatrixStack* stack)
{
    int capacity = stack->capacity + MATRIX_STACK_GROWTH;
    Mat4* storage = new (std::nothrow) Mat4[capacity];
    if (!storage)
        ENGINE_FAIL(false, "out of memory growing to %d matrices", capacity);
    for (int i = 0; i < stack->count; ++i)
        storage[i] = stack->storage[i];
    delete[] stack->storage;
    stack->storage = storage;
    stack->capacity = capacity;
    stack->top = stack->count > 0 ? &storage[stack->count - 1] : nullptr;
    return true;
}

} // namespace

bool matrixStackInit(MatrixStack* stack, int capacity)
{
    matrixStackRelease(stack);
    stack->storage = new (std::nothrow) Mat4[capacity];
    if (!stack->storage)
        ENGINE_FAIL(false, "out of memory for %d matrices", capacity);
    stack->capacity = capacity;
    return true;
}

bool matrixStackPush(MatrixStack* stack, const Mat4* matrix)
{
    // Taken before any growth: `matrix` may be the top, which growth frees.
    Mat4 copy = *matrix;
    // The free slot is missing only after an earlier growth ran out of memory.
    if (stack->count >= stack->capacity && !grow(stack))
        return false;
    stack->top = &stack->storage[stack->count];
    *stack->top = copy;
    ++stack->count;
    if (stack->count == stack->capacity)
        grow(stack); // a failure is logged; the next push tries again
    return true;
}

bool matrixStackPop(MatrixStack* stack)
{
    if (stack->count <= 1)
        ENGINE_FAIL(false, "pop ignored, the stack holds %d matrices and keeps its base", stack->count);
    --stack->count;
    stack->top = &stack->storage[stack->count - 1];
    return true;
}

void matrixStackRelease(MatrixStack* stack)
{
    delete[] stack->storage;
    *stack = MatrixStack();
}

} // namespace engine
