/*
 * Checks the product of a 4x4 matrix and a vector, in which w decides how much of the translation
 * applies. Small whole numbers are exact as floats, so plain equality is enough.
 */
#include "engine/base/Vec4.h"

#include "Mat4Testing.h"

#include <gtest/gtest.h>

using engine::Vec4;

namespace {

TEST(Vec4Test, TransformMovesPointsButNotDirections)
{
    engine::Mat4 m = mat4_testing::identity();
    m.m[0] = 2;
    m.m[12] = 5;
    Vec4 point, direction, out;
    engine::vec4Fill(&point, 1, 1, 1, 1);
    engine::vec4Fill(&direction, 1, 1, 1, 0);

    EXPECT_EQ(engine::vec4Transform(&out, &point, &m), &out);
    // 1 * 2 from the scale plus 1 * 5 from the translation.
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.w, 1);
    engine::vec4Transform(&direction, &direction, &m);
    EXPECT_EQ(direction.x, 2) << "w = 0 drops the translation, also in place";
    EXPECT_EQ(direction.y, 1);
    EXPECT_EQ(direction.w, 0);
}

TEST(Vec4Test, TransformUsesTheFullColumnMajorMatrix)
{
    const engine::Mat4 m = mat4_testing::numbered(1); // column c holds 4c + 1 .. 4c + 4
    // A unit vector picks out one column.
    Vec4 v{1, 0, 0, 0}, out;
    engine::vec4Transform(&out, &v, &m);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.w, 4);
    v = Vec4{0, 0, 0, 1};
    engine::vec4Transform(&out, &v, &m);
    EXPECT_EQ(out.x, 13);
    EXPECT_EQ(out.w, 16);
}

} // namespace
