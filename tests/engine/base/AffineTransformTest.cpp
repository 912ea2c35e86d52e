/*
 * Checks the 2D affine functions against a point mapping written out here, so that the expected
 * results do not depend on the code under test. Most cases map a point or compare all six fields
 * within a small tolerance, because rotations bring rounding. They fix the conventions callers
 * rely on: the order of concatenation, the space in which a turn or move applies, and which matrix
 * elements are taken.
 */
#include "engine/base/AffineTransform.h"

#include "engine/base/Mat4.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::AffineTransform;
using engine::Point;
using engine::Rect;
using testing::FloatNear;
using testing::Pointwise;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTolerance = 1e-5f;

Point map(const AffineTransform& t, const Point& p)
{
    return Point(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

std::vector<float> fields(const AffineTransform& t)
{
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

void expectNear(const Point& actual, const Point& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// Six different, non-zero values, so swapped fields show up. The determinant is 2 * 3 - 0.5 * -1 =
// 6.5, so it can be inverted.
const AffineTransform kShearScaleMove{2.0f, 0.5f, -1.0f, 3.0f, 7.0f, -4.0f};

TEST(AffineTransformTest, IdentityAndDefault)
{
    EXPECT_EQ(fields(AffineTransform::IDENTITY), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    // A default transform is all zeros and not the identity: it maps every point to the origin.
    EXPECT_EQ(fields(AffineTransform()), (std::vector<float>{0, 0, 0, 0, 0, 0}));
}

TEST(AffineTransformTest, ConcatAppliesFirstThenSecond)
{
    const AffineTransform moveRight{1, 0, 0, 1, 10, 0};
    const AffineTransform doubleSize{2, 0, 0, 2, 0, 0};
    // Move first: (1, 1) goes to (11, 1), then doubles to (22, 2). In the other order it doubles
    // to (2, 2) and moves to (12, 2), so the pair tells the orders apart.
    expectNear(map(engine::affineConcat(moveRight, doubleSize), Point(1, 1)), Point(22, 2));
    expectNear(map(engine::affineConcat(doubleSize, moveRight), Point(1, 1)), Point(12, 2));

    const AffineTransform turn = engine::affineRotate(AffineTransform::IDENTITY, 0.3f);
    const Point p(3, -2);
    expectNear(map(engine::affineConcat(kShearScaleMove, turn), p), map(turn, map(kShearScaleMove, p)));
}

TEST(AffineTransformTest, InvertUndoesTheTransform)
{
    AffineTransform roundTrip =
        engine::affineConcat(kShearScaleMove, engine::affineInvert(kShearScaleMove));
    EXPECT_THAT(fields(roundTrip), Pointwise(FloatNear(kTolerance), fields(AffineTransform::IDENTITY)));
}

TEST(AffineTransformTest, InvertOfSingularIsNotGuarded)
{
    // The determinant is 1 * 4 - 2 * 2 = 0, so the division yields infinity or NaN. Callers have
    // to rule out such a transform themselves.
    AffineTransform inverse = engine::affineInvert(AffineTransform{1, 2, 2, 4, 1, 1});
    EXPECT_FALSE(std::isfinite(inverse.a));
}

TEST(AffineTransformTest, RotateTurnsBeforeTheTransformAndKeepsTranslation)
{
    const AffineTransform moved{1, 0, 0, 1, 5, 6};
    AffineTransform turned = engine::affineRotate(moved, kHalfPi);
    // (1, 0) turns to (0, 1) and then moves to (5, 7). Turning after the move would give (-6, 6).
    expectNear(map(turned, Point(1, 0)), Point(5, 7));
    EXPECT_EQ(turned.tx, 5.0f);
    EXPECT_EQ(turned.ty, 6.0f);
}

TEST(AffineTransformTest, TranslateMovesInTheTransformsOwnSpace)
{
    AffineTransform t = engine::affineTranslate(kShearScaleMove, 3, 4);
    EXPECT_EQ(t.a, kShearScaleMove.a);
    EXPECT_EQ(t.d, kShearScaleMove.d);
    // The step (3, 4) is itself sheared and scaled: x is 2 * 3 - 4 + 7 = 9 and y is 0.5 * 3 + 3 *
    // 4 - 4 = 9.5. Adding it to the old translation would give (10, 0).
    expectNear(Point(t.tx, t.ty), map(kShearScaleMove, Point(3, 4)));
}

TEST(AffineTransformTest, RectApplyAffineBoundsTheMappedCorners)
{
    struct Case {
        const char* name;
        Rect rect;
        AffineTransform t;
        Rect expected;
    };
    // Turned or mirrored corners swap their order, so the bounds need the smallest and largest of
    // them. In the last case (x, y) goes to (6 - y, 3 + x), so the 8 by 4 rectangle covers x 2 to
    // 6 and y 3 to 11.
    const Case cases[] = {
        {"identity", Rect(1, 2, 3, 4), AffineTransform::IDENTITY, Rect(1, 2, 3, 4)},
        {"quarter turn", Rect(0, 0, 10, 20), engine::affineRotate(AffineTransform::IDENTITY, kHalfPi),
         Rect(-20, 0, 20, 10)},
        {"mirrored and moved", Rect(0, 0, 10, 20), AffineTransform{-1, 0, 0, 1, 5, 5},
         Rect(-5, 5, 10, 20)},
        // The sprite-frame placement of a rotated rectangle: turn, then move by (x + height, y).
        {"rotated frame", Rect(0, 0, 8, 4),
         engine::affineRotate(engine::affineTranslate(AffineTransform::IDENTITY, 2 + 4, 3), kHalfPi),
         Rect(2, 3, 4, 8)},
    };
    for (const Case& c : cases) {
        Rect r = engine::rectApplyAffine(c.rect, c.t);
        EXPECT_THAT((std::vector<float>{r.origin.x, r.origin.y, r.size.width, r.size.height}),
                    Pointwise(FloatNear(kTolerance),
                              std::vector<float>{c.expected.origin.x, c.expected.origin.y,
                                                 c.expected.size.width, c.expected.size.height}))
            << c.name;
    }
}

TEST(AffineTransformTest, FromMat4TakesThe2DElements)
{
    engine::Mat4 m;
    // Each element holds its own index, so the expected list shows directly which elements are
    // read and in what order.
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i);
    EXPECT_EQ(fields(engine::affineFromMat4(m)), (std::vector<float>{0, 1, 4, 5, 12, 13}));
}

} // namespace
