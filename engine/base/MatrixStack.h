#pragma once
/// A growable stack of `Mat4` in one heap block, for the GL-style matrix stacks.
///
/// The stack keeps a free slot above its top at all times: a push that fills
/// the block grows it by 50 at once, so the next push never waits on memory.
/// Storage never shrinks; steady-state drawing therefore allocates nothing.

#include "engine/base/Mat4.h"

namespace engine {

struct MatrixStack {
    int capacity = 0;          ///< matrix slots allocated
    int count = 0;             ///< matrices held
    Mat4* top = nullptr;       ///< slot count − 1, null while empty
    Mat4* storage = nullptr;   ///< `capacity` slots, owned by the stack
};

/// Slots a stack starts with.
constexpr int MATRIX_STACK_INITIAL_CAPACITY = 30;
/// Slots added each time a stack fills up.
constexpr int MATRIX_STACK_GROWTH = 50;

/// Give an empty stack storage for `capacity` matrices. Logs and returns false
/// when memory runs out (the stack stays empty, without storage).
[[nodiscard]] bool matrixStackInit(MatrixStack* stack, int capacity);

/// Copy `matrix` onto the stack; `matrix` may point into the stack itself.
/// Logs and returns false, leaving the stack as it was, when it cannot grow.
bool matrixStackPush(MatrixStack* stack, const Mat4* matrix);

/// Remove the top matrix. The bottom matrix is never removed: popping it logs
/// and returns false, and the stack keeps it.
bool matrixStackPop(MatrixStack* stack);

/// Free the storage and zero every field.
void matrixStackRelease(MatrixStack* stack);

} // namespace engine
