#pragma once
/// A 2-D affine transform and the operations on it.
///
/// A point maps as x' = a·x + c·y + tx, y' = b·x + d·y + ty. Transforms are
/// small values: every operation takes and returns them by value.
///
/// Usage:
/// \code
/// AffineTransform t = affineTranslate(AffineTransform::IDENTITY, 10, 0);
/// t = affineRotate(t, 1.5707964f);
/// Rect box = rectApplyAffine(Rect(0, 0, w, h), t);
/// \endcode

#include "engine/base/Rect.h"

namespace engine {

struct Mat4;

struct AffineTransform {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    /// (1, 0, 0, 1, 0, 0).
    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

/// `first` followed by `second`: a point goes through `first`, then through `second`.
AffineTransform affineConcat(const AffineTransform& first, const AffineTransform& second);

/// The inverse of `t`; a zero determinant gives non-finite fields (no test is made).
AffineTransform affineInvert(const AffineTransform& t);

/// `t` with a rotation by `radians` applied before it; the translation is unchanged.
AffineTransform affineRotate(const AffineTransform& t, float radians);

/// `t` with a translation by (x, y) applied before it.
AffineTransform affineTranslate(const AffineTransform& t, float x, float y);

/// The axis-aligned bounding rectangle of `rect`'s four corners mapped by `t`.
Rect rectApplyAffine(const Rect& rect, const AffineTransform& t);

/// The 2-D part of a column-major matrix: (m[0], m[1], m[4], m[5], m[12], m[13]).
AffineTransform affineFromMat4(const Mat4& m);

} // namespace engine
