#pragma once
/// A model-view matrix that only moves, for the tests that place quads and programs.

#include "engine/base/Mat4.h"

namespace testing_support {

/// The identity moved by (x, y, z).
inline engine::Mat4 translation(float x, float y, float z = 0.0f)
{
    engine::Mat4 matrix;
    engine::mat4Identity(&matrix);
    matrix.m[12] = x;
    matrix.m[13] = y;
    matrix.m[14] = z;
    return matrix;
}

} // namespace testing_support
