/*
 * Checks the two-component float point: its construction, arithmetic, exact comparison and
 * comparison with a tolerance. The edge cases follow IEEE floats, with infinities, negative zero
 * and NaN passing through unguarded.
 */
#include "engine/base/Point.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using engine::Point;

namespace {

TEST(PointTest, ConstructionAndSetter)
{
    EXPECT_EQ(Point(), Point::ZERO);
    Point p(1.5f, -2.0f);
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.0f);
    p.setPoint(3.0f, 4.0f);
    EXPECT_EQ(p, Point(3.0f, 4.0f));
}

TEST(PointTest, ArithmeticIsComponentWise)
{
    Point a(1.0f, 2.0f);
    Point b(3.0f, 5.0f);
    EXPECT_EQ(a + b, Point(4.0f, 7.0f));
    EXPECT_EQ(a - b, Point(-2.0f, -3.0f));
    EXPECT_EQ(-a, Point(-1.0f, -2.0f));
    EXPECT_EQ(a * 3.0f, Point(3.0f, 6.0f));
    EXPECT_EQ(b / 2.0f, Point(1.5f, 2.5f));
    EXPECT_EQ(a.midpointWith(b), Point(2.0f, 3.5f));
}

TEST(PointTest, DivisionByZeroIsNotGuarded)
{
    // Nothing stops the division, so each component becomes an infinity with the sign of its
    // numerator.
    Point q = Point(1.0f, -1.0f) / 0.0f;
    EXPECT_TRUE(std::isinf(q.x) && q.x > 0);
    EXPECT_TRUE(std::isinf(q.y) && q.y < 0);
}

TEST(PointTest, NegatingZeroGivesNegativeZeroThatStillEqualsZero)
{
    // Negative zero compares equal to zero, so only signbit can show that the sign was flipped.
    Point negated = -Point::ZERO;
    EXPECT_TRUE(std::signbit(negated.x));
    EXPECT_TRUE(std::signbit(negated.y));
    EXPECT_FALSE(negated != Point::ZERO);
}

TEST(PointTest, InequalityIsExactAndNaNIsAlwaysDifferent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Point a, b;
        bool different;
    };
    // nextafter gives the closest float above 2, so even the smallest step counts as different.
    // NaN differs from itself, hence two identical NaN points are unequal.
    const Case cases[] = {
        {Point(1, 2), Point(1, 2), false},
        {Point(1, 2), Point(1, std::nextafter(2.0f, 3.0f)), true},
        {Point(1, 2), Point(0, 2), true},
        {Point(nan, 0), Point(nan, 0), true},
        {Point(0, nan), Point(0, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a != c.b, c.different) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.a == c.b, !c.different);
    }
}

TEST(PointTest, IsNearlyEqualIsStrictlyBelowEpsilon)
{
    // The largest float below FLT_EPSILON, the last difference that still passes.
    const float belowEpsilon = std::nextafter(FLT_EPSILON, 0.0f);
    struct Case {
        Point other;
        bool nearlyEqual;
    };
    // 1.1920929e-07f is FLT_EPSILON itself and already fails. A NaN difference is not below
    // anything, so it fails too.
    const Case cases[] = {
        {Point(0, 0), true},
        {Point(1e-8f, 1e-8f), true},
        {Point(belowEpsilon, -belowEpsilon), true},
        {Point(1.1920929e-07f, 0), false},
        {Point(0, -FLT_EPSILON), false},
        {Point(0, std::numeric_limits<float>::quiet_NaN()), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Point::ZERO.isNearlyEqual(c.other), c.nearlyEqual) << c.other.x << "," << c.other.y;
}

} // namespace
