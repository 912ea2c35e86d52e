/*
 * Vector operations that divide: each reads all of its input before writing `out`, so both may be
 * the same vector.
 */
#include "engine/base/Vec3.h"

#include <cmath>

namespace engine {

Vec3* vec3Normalize(Vec3* out, const Vec3* source)
{
    // The length would be 0 here and its inverse infinite, turning the components into NaN (0
    // times infinity).
    if (source->x == 0.0f && source->y == 0.0f && source->z == 0.0f)
        return vec3Assign(out, source);
    float inverseLength =
        1.0f / std::sqrt(source->x * source->x + source->y * source->y + source->z * source->z);
    return vec3Fill(out, source->x * inverseLength, source->y * inverseLength,
                    source->z * inverseLength);
}

Vec3* vec3TransformHomogeneous(Vec3* out, const Vec3* v, const Mat4* matrix)
{
    const float* m = matrix->m;
    float w = v->x * m[3] + v->y * m[7] + v->z * m[11] + m[15];
    Vec3 mapped;
    vec3TransformAffine(&mapped, v, matrix);
    return vec3Fill(out, mapped.x / w, mapped.y / w, mapped.z / w);
}

} // namespace engine
