/*
 * Checks vector functions that write through an output pointer, which may also be one of the
 * inputs. Results are compared by component within a small tolerance, because float arithmetic
 * rounds.
 */
#include "engine/base/Vec3.h"

#include "Mat4Testing.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec3;

namespace {

constexpr float kTolerance = 1e-6f;

void expectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST(Vec3Test, FillAssignAndSubtract)
{
    Vec3 v;
    EXPECT_EQ(engine::vec3Fill(&v, 1, 2, 3), &v);
    Vec3 copy;
    engine::vec3Assign(&copy, &v);
    engine::vec3Assign(&copy, &copy);
    expectNear(copy, Vec3{1, 2, 3});
    Vec3 other{4, 4, 4};
    // First operand minus second, (4, 4, 4) - (1, 2, 3), written over the second.
    engine::vec3Subtract(&v, &other, &v);
    expectNear(v, Vec3{3, 2, 1});
}

TEST(Vec3Test, CrossFollowsTheRightHandRuleEvenInPlace)
{
    Vec3 x{1, 0, 0}, y{0, 1, 0}, out;
    expectNear(*engine::vec3Cross(&out, &x, &y), Vec3{0, 0, 1});
    expectNear(*engine::vec3Cross(&out, &y, &x), Vec3{0, 0, -1});
    Vec3 a{1, 2, 3}, b{4, 5, 6};
    // No component may be stored before the others have been computed from the old values: y = 3 *
    // 4 - 1 * 6 = 6 still needs the old a.x.
    engine::vec3Cross(&a, &a, &b);
    expectNear(a, Vec3{-3, 6, -3});
}

TEST(Vec3Test, NormalizeScalesToUnitLengthAndKeepsZero)
{
    struct Case {
        Vec3 in, expected;
    };
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, -2}, {0, 0, -1}},
        {{1, 1, 1}, {0.57735026f, 0.57735026f, 0.57735026f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 out{9, 9, 9};
        expectNear(*engine::vec3Normalize(&out, &c.in), c.expected);
    }
    // Dividing by a length of 0 would give NaN. The sign bit is checked because expectNear cannot
    // tell -0 from 0.
    Vec3 negativeZero{-0.0f, 0.0f, 0.0f}, out;
    engine::vec3Normalize(&out, &negativeZero);
    EXPECT_TRUE(std::signbit(out.x)) << "a zero vector is copied as it is";
}

TEST(Vec3Test, TransformAffineIgnoresWAndHomogeneousDividesByIt)
{
    // Translation (1, 2, 3) and a w row that yields w = 2 for any point with z = 1.
    engine::Mat4 m = mat4_testing::identity();
    m.m[12] = 1;
    m.m[13] = 2;
    m.m[14] = 3;
    m.m[11] = 1;
    m.m[15] = 1;
    const Vec3 p{1, 1, 1};
    Vec3 out;
    // Both reach (2, 3, 4); only the homogeneous one then halves it.
    expectNear(*engine::vec3TransformAffine(&out, &p, &m), Vec3{2, 3, 4});
    expectNear(*engine::vec3TransformHomogeneous(&out, &p, &m), Vec3{1, 1.5f, 2});

    Vec3 inPlace = p;
    engine::vec3TransformHomogeneous(&inPlace, &inPlace, &m);
    expectNear(inPlace, Vec3{1, 1.5f, 2});
}

} // namespace
