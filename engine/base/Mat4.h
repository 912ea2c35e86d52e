#pragma once
/// A 4 × 4 float matrix in column-major order and the operations on it.
///
/// The element of row r and column c sits at m[4·c + r]: the translation is at
/// 12, 13, 14 and m[15] is the homogeneous w of the last column. A product
/// a × b applies b first to a column vector.
///
/// The operations write into their first argument and return it; the two that
/// can fail (`mat4Inverse`, `mat4Perspective`) return null and leave it alone.
/// Nothing here allocates.
///
/// Usage:
/// \code
/// Mat4 projection;
/// mat4Orthographic(&projection, 0, width, 0, height, -1024, 1024);
/// mat4Multiply(&modelView, &modelView, &nodeTransform); // output may alias an operand
/// \endcode

#include <cstring>

namespace engine {

struct Vec3;

struct Mat4 {
    float m[16] = {}; ///< column-major; all zero when default-constructed
};

/// Copy the 16 floats of `source` into `out`; returns `out`.
inline Mat4* mat4Assign(Mat4* out, const Mat4* source)
{
    if (out != source)
        std::memcpy(out->m, source->m, sizeof out->m);
    return out;
}

/// Make `out` the identity; returns `out`.
inline Mat4* mat4Identity(Mat4* out)
{
    std::memset(out->m, 0, sizeof out->m);
    out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
    return out;
}

/// out := a × b; `out` may be `a` or `b`, the product is built aside first. Returns `out`.
inline Mat4* mat4Multiply(Mat4* out, const Mat4* a, const Mat4* b)
{
    float product[16];
    const float* x = a->m;
    const float* y = b->m;
    for (int column = 0; column < 4; ++column) {
        const float* yc = y + 4 * column;
        for (int row = 0; row < 4; ++row)
            product[4 * column + row] = x[row] * yc[0] + x[4 + row] * yc[1]
                + x[8 + row] * yc[2] + x[12 + row] * yc[3];
    }
    std::memcpy(out->m, product, sizeof product);
    return out;
}

/// out := the inverse of `source` (adjugate over determinant); `out` may be `source`.
/// Returns null and leaves `out` untouched when the determinant is exactly 0.
Mat4* mat4Inverse(Mat4* out, const Mat4* source);

/// out := the orthographic projection of glOrtho; returns `out`.
Mat4* mat4Orthographic(Mat4* out, float left, float right, float bottom, float top, float near,
                       float far);

/// out := the perspective projection of gluPerspective, with `fovY` in degrees.
/// Returns null and leaves `out` untouched when far − near, the sine of half
/// the field of view or `aspect` is 0.
Mat4* mat4Perspective(Mat4* out, float fovY, float aspect, float near, float far);

/// out := the view matrix of gluLookAt for a camera at `eye` looking at `centre`; returns `out`.
Mat4* mat4LookAt(Mat4* out, const Vec3* eye, const Vec3* centre, const Vec3* up);

/// out := the rotation by `radians` about the X axis; returns `out`.
Mat4* mat4RotationX(Mat4* out, float radians);

/// out := the rotation by `radians` about the Y axis; returns `out`.
Mat4* mat4RotationY(Mat4* out, float radians);

} // namespace engine
