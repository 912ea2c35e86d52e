/*
 * Works out 2-D affine maps directly on their six fields and returns new values, so no state
 * passes between calls. Rotation is a concatenation written out by hand, while translation and
 * rectangle mapping send points through one local helper.
 */
#include "engine/base/AffineTransform.h"

#include "engine/base/Mat4.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Point apply(const AffineTransform& t, float x, float y)
{
    return Point(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty);
}

} // namespace

AffineTransform affineConcat(const AffineTransform& first, const AffineTransform& second)
{
    return {first.a * second.a + first.b * second.c,
            first.a * second.b + first.b * second.d,
            first.c * second.a + first.d * second.c,
            first.c * second.b + first.d * second.d,
            first.tx * second.a + first.ty * second.c + second.tx,
            first.tx * second.b + first.ty * second.d + second.ty};
}

AffineTransform affineInvert(const AffineTransform& t)
{
    // Reciprocal of the determinant. The new translation is the old one put through the inverted
    // linear part and negated, so the two maps cancel.
    float k = 1.0f / (t.a * t.d - t.b * t.c);
    return {t.d * k, -t.b * k, -t.c * k, t.a * k, (t.c * t.ty - t.d * t.tx) * k,
            (t.b * t.tx - t.a * t.ty) * k};
}

AffineTransform affineRotate(const AffineTransform& t, float radians)
{
    float sine = std::sin(radians);
    float cosine = std::cos(radians);
    return {t.a * cosine + t.c * sine, t.b * cosine + t.d * sine, t.c * cosine - t.a * sine,
            t.d * cosine - t.b * sine, t.tx, t.ty};
}

AffineTransform affineTranslate(const AffineTransform& t, float x, float y)
{
    // The offset itself goes through t: with a = 2 and tx = 5, translating by (3, 0) gives tx =
    // 11.
    Point moved = apply(t, x, y);
    return {t.a, t.b, t.c, t.d, moved.x, moved.y};
}

Rect rectApplyAffine(const Rect& rect, const AffineTransform& t)
{
    // A turn or mirroring can make any corner the extreme: a quarter turn of Rect(0, 0, 4, 2)
    // gives Rect(-2, 0, 2, 4).
    Point corners[4] = {apply(t, rect.getLeft(), rect.getBottom()),
                        apply(t, rect.getRight(), rect.getBottom()),
                        apply(t, rect.getLeft(), rect.getTop()),
                        apply(t, rect.getRight(), rect.getTop())};
    float minX = corners[0].x, maxX = corners[0].x;
    float minY = corners[0].y, maxY = corners[0].y;
    for (const Point& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform affineFromMat4(const Mat4& m)
{
    return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
}

} // namespace engine
