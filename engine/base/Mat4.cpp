/*
 * Computes general inverses and builds projection, view and rotation matrices in storage the
 * caller provides. The builders start from the identity and overwrite only the entries that
 * differ, so an entry they don't mention is 0, or 1 on the diagonal. Operations that can fail test
 * their divisors before the first write to the output. The inverse works in a separate array,
 * which is what lets its output be its input.
 */
#include "engine/base/Mat4.h"

#include "engine/base/MathUtil.h"
#include "engine/base/Vec3.h"

#include <cmath>

namespace engine {
namespace {

// The adjugate: entry i is the cofactor that the inverse needs at index i
// (the transposed cofactor matrix), expanded along 2 × 2 minors.
void adjugate(const float* m, float* out)
{
    // `out` must not overlap `m`, because later entries still read source elements whose indices
    // have been written by then. Entries 0, 4, 8 and 12 use only m[4] to m[15], the source without
    // its first column.
    out[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15]
        + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    out[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15]
        - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    out[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15]
        + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    out[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14]
        - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    out[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15]
        - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    out[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15]
        + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    out[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15]
        - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    out[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14]
        + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    out[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15]
        + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    out[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15]
        - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    out[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15]
        + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    out[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14]
        - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    out[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11]
        - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    out[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11]
        + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    out[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11]
        - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    out[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10]
        + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

Mat4* mat4Inverse(Mat4* out, const Mat4* source)
{
    float cofactors[16];
    adjugate(source->m, cofactors);
    const float* m = source->m;
    // The first column of the source times the first row of the adjugate. For a diagonal of 2, 2,
    // 2, 1, cofactor 0 is 4 and the determinant 8, so the inverse starts with 4 / 8 = 0.5.
    float determinant =
        m[0] * cofactors[0] + m[1] * cofactors[4] + m[2] * cofactors[8] + m[3] * cofactors[12];
    // Only an exact zero is refused; a tiny determinant passes and gives very large entries.
    if (determinant == 0.0f)
        return nullptr;
    for (int i = 0; i < 16; ++i)
        out->m[i] = cofactors[i] / determinant;
    return out;
}

Mat4* mat4Orthographic(Mat4* out, float left, float right, float bottom, float top, float near,
                       float far)
{
    mat4Identity(out);
    // Left and right, bottom and top, and near and far must differ pairwise, since each difference
    // is a divisor. With left 0 and right 800 the scale is 0.0025 and the offset in m[12] is −1,
    // so x = 0 maps to −1 and x = 800 to 1.
    out->m[0] = 2.0f / (right - left);
    out->m[5] = 2.0f / (top - bottom);
    out->m[10] = -2.0f / (far - near);
    out->m[12] = -(right + left) / (right - left);
    out->m[13] = -(top + bottom) / (top - bottom);
    out->m[14] = -(far + near) / (far - near);
    return out;
}

Mat4* mat4Perspective(Mat4* out, float fovY, float aspect, float near, float far)
{
    float halfAngle = degreesToRadians(fovY / 2.0f);
    float depth = far - near;
    float sine = std::sin(halfAngle);
    if (depth == 0.0f || sine == 0.0f || aspect == 0.0f)
        return nullptr;
    // At 90 degrees the half angle is 45 and the cotangent 1; an aspect of 2 then gives 0.5 for
    // m[0] and 1 for m[5].
    float cotangent = std::cos(halfAngle) / sine;
    mat4Identity(out);
    out->m[0] = cotangent / aspect;
    out->m[5] = cotangent;
    out->m[10] = -(far + near) / depth;
    // Makes the resulting w equal to −z, so the later division by w shrinks distant points. The
    // identity's 1 in m[15] has to be cleared for that. With near 1 and far 3, z = −1 ends at
    // depth −1 and z = −3 at depth 1.
    out->m[11] = -1.0f;
    out->m[14] = -2.0f * near * far / depth;
    out->m[15] = 0.0f;
    return out;
}

Mat4* mat4LookAt(Mat4* out, const Vec3* eye, const Vec3* centre, const Vec3* up)
{
    Vec3 forward;
    vec3Normalize(&forward, vec3Subtract(&forward, centre, eye));
    Vec3 upward;
    vec3Normalize(&upward, up);
    Vec3 side;
    // `up` need not be perpendicular to the view direction, so the cross product can be shorter
    // than 1 and is normalised. It must not be parallel to it, nor may `eye` equal `centre`:
    // either leaves no direction to normalise.
    vec3Normalize(&side, vec3Cross(&side, &forward, &upward));
    Vec3 trueUp;
    // Needs no normalising, being the cross product of two perpendicular unit vectors.
    vec3Cross(&trueUp, &side, &forward);

    // Rows side, up and −forward, then the translation by −eye folded in.
    mat4Identity(out);
    float* m = out->m;
    m[0] = side.x;
    m[4] = side.y;
    m[8] = side.z;
    m[1] = trueUp.x;
    m[5] = trueUp.y;
    m[9] = trueUp.z;
    m[2] = -forward.x;
    m[6] = -forward.y;
    m[10] = -forward.z;
    m[12] = -dot(side, *eye);
    m[13] = -dot(trueUp, *eye);
    // Positive because this row holds −forward. An eye at (0, 0, 5) looking at the origin has
    // forward (0, 0, −1), so m[14] is −5 and the origin lands 5 units ahead, on the negative z
    // side.
    m[14] = dot(forward, *eye);
    return out;
}

Mat4* mat4RotationX(Mat4* out, float radians)
{
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    mat4Identity(out);
    // A positive angle turns Y towards Z: at a quarter turn the second column becomes (0, 0, 1).
    out->m[5] = cosine;
    out->m[6] = sine;
    out->m[9] = -sine;
    out->m[10] = cosine;
    return out;
}

Mat4* mat4RotationY(Mat4* out, float radians)
{
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    mat4Identity(out);
    out->m[0] = cosine;
    // The signs are mirrored compared with the X rotation: a positive angle turns Z towards X, and
    // X towards −Z.
    out->m[2] = -sine;
    out->m[8] = sine;
    out->m[10] = cosine;
    return out;
}

} // namespace engine
