#pragma once
// Small helpers for the matrix tests of this folder.

#include "engine/base/Mat4.h"

#include <initializer_list>
#include <vector>

namespace mat4_testing {

/// The 16 floats of `m`, in storage (column-major) order, for gmock matchers.
inline std::vector<float> elements(const engine::Mat4& m)
{
    return std::vector<float>(m.m, m.m + 16);
}

/// A matrix from 16 floats given in storage (column-major) order.
inline engine::Mat4 matrixOf(std::initializer_list<float> values)
{
    engine::Mat4 m;
    int i = 0;
    for (float value : values)
        m.m[i++] = value;
    return m;
}

inline engine::Mat4 identity()
{
    engine::Mat4 m;
    engine::mat4Identity(&m);
    return m;
}

/// A matrix with the distinct values start, start + 1, ... : shows any lost or
/// mixed-up element.
inline engine::Mat4 numbered(float start)
{
    engine::Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = start + static_cast<float>(i);
    return m;
}

/// A well-conditioned (diagonally dominant) invertible matrix with no zero
/// element, so that every term of a product or cofactor shows in the result.
inline engine::Mat4 general()
{
    return matrixOf({4, 1, 0.5f, 0.25f, -1, 5, 1, 0.5f, 0.5f, -0.25f, 6, 1, 2, -3, 1.5f, 3});
}

} // namespace mat4_testing
