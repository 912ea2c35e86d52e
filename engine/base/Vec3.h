#pragma once
/// A 3-D float vector and the operations on it.
///
/// The operations write into their first argument and return it; the output
/// may be one of the inputs. Nothing here allocates.

#include "engine/base/Mat4.h"

namespace engine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/// Copy `source` into `out`; returns `out`.
inline Vec3* vec3Assign(Vec3* out, const Vec3* source)
{
    if (out != source)
        *out = *source;
    return out;
}

/// out := (x, y, z); returns `out`.
inline Vec3* vec3Fill(Vec3* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

/// out := a − b; returns `out`.
inline Vec3* vec3Subtract(Vec3* out, const Vec3* a, const Vec3* b)
{
    return vec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

/// out := a × b; returns `out`.
inline Vec3* vec3Cross(Vec3* out, const Vec3* a, const Vec3* b)
{
    return vec3Fill(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                    a->x * b->y - a->y * b->x);
}

/// out := `source` scaled to length 1; a zero vector is copied unchanged. Returns `out`.
Vec3* vec3Normalize(Vec3* out, const Vec3* source);

/// out := the x, y, z of m × (x, y, z, 1), without dividing by w; returns `out`.
///
/// Vertex positions and point conversions go through here, so it stays inline.
inline Vec3* vec3TransformAffine(Vec3* out, const Vec3* v, const Mat4* matrix)
{
    const float* m = matrix->m;
    return vec3Fill(out, v->x * m[0] + v->y * m[4] + v->z * m[8] + m[12],
                    v->x * m[1] + v->y * m[5] + v->z * m[9] + m[13],
                    v->x * m[2] + v->y * m[6] + v->z * m[10] + m[14]);
}

/// out := m × (x, y, z, 1) with x, y and z divided by the resulting w (a zero w
/// gives non-finite components); returns `out`.
Vec3* vec3TransformHomogeneous(Vec3* out, const Vec3* v, const Mat4* matrix);

} // namespace engine
