/*
 * Checks a width and height pair, compared exactly by the operators and with a tolerance by
 * isNearlyEqual.
 */
#include "engine/base/Size.h"

#include <gtest/gtest.h>

#include <cfloat>

using engine::Size;

namespace {

TEST(SizeTest, ConstructionAndEquality)
{
    EXPECT_EQ(Size(), Size::ZERO);
    Size s(640.0f, 480.0f);
    EXPECT_EQ(s.width, 640.0f);
    EXPECT_EQ(s.height, 480.0f);
    EXPECT_TRUE(s != Size(640.0f, 481.0f));
    EXPECT_FALSE(s != Size(640.0f, 480.0f));
}

TEST(SizeTest, IsNearlyEqualIsStrictlyBelowEpsilon)
{
    struct Case {
        Size other;
        bool nearlyEqual;
    };
    // A difference of FLT_EPSILON (about 1.19e-7) in one field already fails, while 1e-8 passes.
    const Case cases[] = {
        {Size(1e-8f, 0), true},
        {Size(FLT_EPSILON, 0), false},
        {Size(0, FLT_EPSILON), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Size::ZERO.isNearlyEqual(c.other), c.nearlyEqual) << c.other.width << "," << c.other.height;
}

} // namespace
