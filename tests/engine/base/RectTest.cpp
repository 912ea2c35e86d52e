/*
 * Checks a rectangle made of an origin and a size: its derived edges, point containment, overlap
 * and comparison with a tolerance. Edges belong to the rectangle in both contains and intersects,
 * so touching counts. Sizes are not normalised, and a negative one leaves a rectangle that
 * contains no point tested here.
 */
#include "engine/base/Rect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using engine::Point;
using engine::Rect;

namespace {

TEST(RectTest, ConstructionSetterAndEdges)
{
    Rect empty;
    EXPECT_EQ(empty.origin, Point::ZERO);
    EXPECT_EQ(empty.size, engine::Size::ZERO);

    Rect r(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(r.getLeft(), 1.0f);
    EXPECT_EQ(r.getRight(), 4.0f);
    EXPECT_EQ(r.getBottom(), 2.0f);
    EXPECT_EQ(r.getTop(), 6.0f);

    // The right edge is -1 + -3 = -4, left of the left edge, and the top is -2 + 5 = 3.
    r.setRect(-1.0f, -2.0f, -3.0f, 5.0f);
    EXPECT_EQ(r.getLeft(), -1.0f);
    EXPECT_EQ(r.getRight(), -4.0f) << "a negative width is used as it is";
    EXPECT_EQ(r.getTop(), 3.0f);
}

TEST(RectTest, ContainsIncludesAllFourEdges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rect r(0, 0, 10, 10);
    struct Case {
        Point p;
        bool inside;
    };
    // Each edge is tried on the line and 0.001 beyond it; a NaN coordinate fails because
    // comparisons with it are false.
    const Case cases[] = {
        {Point(0, 0), true},       {Point(10, 10), true},     {Point(10, 5), true},
        {Point(0, 10), true},      {Point(5, 5), true},       {Point(10.001f, 5), false},
        {Point(-0.001f, 5), false}, {Point(5, 10.001f), false}, {Point(5, -0.001f), false},
        {Point(nan, 5), false},    {Point(5, nan), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RectTest, NegativeSizeContainsNothing)
{
    // The edges are not swapped: x would have to be at least 0 and at most 0 - 10 = -10, which no
    // number is.
    EXPECT_FALSE(Rect(0, 0, -10, 10).contains(Point(-5, 5)));
    EXPECT_FALSE(Rect(0, 0, 10, -10).contains(Point(5, -5)));
}

TEST(RectTest, IntersectsCountsTouchingEdgesAndCorners)
{
    const Rect r(0, 0, 10, 10);
    struct Case {
        const char* name;
        Rect other;
        bool intersects;
    };
    const Case cases[] = {
        {"overlapping", Rect(5, 5, 10, 10), true},
        {"inside", Rect(2, 2, 1, 1), true},
        {"surrounding", Rect(-5, -5, 30, 30), true},
        {"sharing the right edge", Rect(10, 0, 5, 10), true},
        {"sharing the bottom edge", Rect(0, -5, 10, 5), true},
        {"sharing only the top-right corner", Rect(10, 10, 5, 5), true},
        {"sharing only the bottom-left corner", Rect(-5, -5, 5, 5), true},
        {"just right", Rect(10.001f, 0, 5, 10), false},
        {"just left", Rect(-5.001f, 0, 5, 10), false},
        {"just above", Rect(0, 10.001f, 10, 5), false},
        {"just below", Rect(0, -5.001f, 10, 5), false},
    };
    // Overlap is symmetric, so each pair is asked both ways round; a test that favours one side
    // would fail here.
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersects(c.other), c.intersects) << c.name;
        EXPECT_EQ(c.other.intersects(r), c.intersects) << c.name << ", reversed";
    }
}

TEST(RectTest, IsNearlyEqualTestsEveryField)
{
    const Rect r(1, 2, 3, 4);
    EXPECT_TRUE(r.isNearlyEqual(Rect(1, 2, 3, 4)));
    // This is 2^-20, while floats from 4 to 8 lie 2^-21 apart. Adding plain FLT_EPSILON (2^-23) to
    // 4 would round back to 4 and change nothing.
    const float e = FLT_EPSILON * 8; // a step that survives rounding at these magnitudes
    // Each rectangle differs in one field only, so a comparison that skips a field is caught.
    for (const Rect& other :
         {Rect(1 + e, 2, 3, 4), Rect(1, 2 + e, 3, 4), Rect(1, 2, 3 + e, 4), Rect(1, 2, 3, 4 + e)})
        EXPECT_FALSE(r.isNearlyEqual(other))
            << other.origin.x << "," << other.origin.y << "," << other.size.width << ","
            << other.size.height;
}

} // namespace
