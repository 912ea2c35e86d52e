#pragma once
/// A 4-D float vector (homogeneous coordinates) and the operations on it.

#include "engine/base/Mat4.h"

namespace engine {

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

/// out := (x, y, z, w); returns `out`.
inline Vec4* vec4Fill(Vec4* out, float x, float y, float z, float w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

/// out := m × v; `out` may be `v`. Returns `out`.
inline Vec4* vec4Transform(Vec4* out, const Vec4* v, const Mat4* matrix)
{
    const float* m = matrix->m;
    return vec4Fill(out, v->x * m[0] + v->y * m[4] + v->z * m[8] + v->w * m[12],
                    v->x * m[1] + v->y * m[5] + v->z * m[9] + v->w * m[13],
                    v->x * m[2] + v->y * m[6] + v->z * m[10] + v->w * m[14],
                    v->x * m[3] + v->y * m[7] + v->z * m[11] + v->w * m[15]);
}

} // namespace engine
