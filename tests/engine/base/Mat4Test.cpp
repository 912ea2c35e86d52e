/*
 * Checks the matrix functions in two ways: by comparing the 16 stored floats and by sending points
 * through the matrix with transform. Storage is column-major, so a translation sits in elements 12
 * to 14. Exact comparison is used where the same arithmetic must give the same bits, and
 * kTolerance where rounding is expected. Output matrices are often prefilled with numbered values,
 * so that an element left unwritten, or written by a failing call, becomes visible.
 */
#include "engine/base/Mat4.h"

#include "engine/base/Vec3.h"
#include "Mat4Testing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using engine::Mat4;
using engine::Vec3;
using mat4_testing::elements;
using mat4_testing::identity;
using mat4_testing::matrixOf;
using testing::FloatNear;
using testing::Pointwise;

namespace {

constexpr float kTolerance = 1e-5f;
constexpr float kHalfPi = 1.5707964f;

// Takes the point by value and uses that copy as both input and output, so the caller's point
// stays unchanged. The result is divided by w, which the perspective test relies on.
Vec3 transform(const Mat4& m, Vec3 v)
{
    engine::vec3TransformHomogeneous(&v, &v, &m);
    return v;
}

void expectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST(Mat4Test, DefaultIsZeroIdentityAndAssign)
{
    // A default matrix is all zeros, not an identity, so it must be filled before use as a
    // transform.
    EXPECT_EQ(elements(Mat4()), std::vector<float>(16, 0.0f));
    Mat4 m = mat4_testing::numbered(1);
    EXPECT_EQ(engine::mat4Identity(&m), &m);
    EXPECT_EQ(elements(m), elements(matrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})));
    const Mat4 source = mat4_testing::numbered(3);
    engine::mat4Assign(&m, &source);
    // Assigning a matrix to itself must leave it intact.
    engine::mat4Assign(&m, &m);
    EXPECT_EQ(elements(m), elements(source));
}

TEST(Mat4Test, MultiplyAppliesTheRightOperandFirst)
{
    Mat4 moveRight = identity();
    moveRight.m[12] = 1;
    Mat4 doubleSize = identity();
    doubleSize.m[0] = doubleSize.m[5] = doubleSize.m[10] = 2;
    Mat4 product;
    engine::mat4Multiply(&product, &moveRight, &doubleSize);
    // Doubling comes first: 1 becomes 2, then moves to 3. In the other order below, 1 moves to 2
    // and doubles to 4.
    expectNear(transform(product, Vec3{1, 0, 0}), Vec3{3, 0, 0});
    engine::mat4Multiply(&product, &doubleSize, &moveRight);
    expectNear(transform(product, Vec3{1, 0, 0}), Vec3{4, 0, 0});
}

TEST(Mat4Test, MultiplyGivesTheSameResultWhenTheOutputIsAnOperand)
{
    const Mat4 a = mat4_testing::numbered(1);
    const Mat4 b = mat4_testing::general();
    Mat4 separate;
    engine::mat4Multiply(&separate, &a, &b);

    // Writing results straight into an operand would spoil elements still to be read. Each
    // possible overlap is therefore compared exactly with a product written to a separate matrix.
    Mat4 intoFirst = a;
    engine::mat4Multiply(&intoFirst, &intoFirst, &b);
    EXPECT_EQ(elements(intoFirst), elements(separate));

    Mat4 intoSecond = b;
    engine::mat4Multiply(&intoSecond, &a, &intoSecond);
    EXPECT_EQ(elements(intoSecond), elements(separate));

    Mat4 squared;
    engine::mat4Multiply(&squared, &b, &b);
    Mat4 both = b;
    engine::mat4Multiply(&both, &both, &both);
    EXPECT_EQ(elements(both), elements(squared));
}

TEST(Mat4Test, InverseTimesTheMatrixIsTheIdentity)
{
    const Mat4 m = mat4_testing::general();
    Mat4 inverse;
    ASSERT_EQ(engine::mat4Inverse(&inverse, &m), &inverse);
    Mat4 product;
    engine::mat4Multiply(&product, &inverse, &m);
    EXPECT_THAT(elements(product), Pointwise(FloatNear(kTolerance), elements(identity())));
    // Both orders are tried, since an inverse has to work from either side.
    engine::mat4Multiply(&product, &m, &inverse);
    EXPECT_THAT(elements(product), Pointwise(FloatNear(kTolerance), elements(identity())));

    Mat4 inPlace = m;
    engine::mat4Inverse(&inPlace, &inPlace);
    EXPECT_EQ(elements(inPlace), elements(inverse));
}

TEST(Mat4Test, InverseOfASingularMatrixFailsAndLeavesTheOutput)
{
    Mat4 zeroRow = mat4_testing::general();
    // Column-major storage puts row 1 at elements 1, 5, 9 and 13, whereas column 2 below is the
    // contiguous run 8 to 11.
    for (int column = 0; column < 4; ++column)
        zeroRow.m[4 * column + 1] = 0;
    Mat4 zeroColumn = mat4_testing::general();
    for (int row = 0; row < 4; ++row)
        zeroColumn.m[8 + row] = 0;
    Mat4 scaledToNothing = identity();
    scaledToNothing.m[0] = 0;

    for (const Mat4& singular : {zeroRow, zeroColumn, scaledToNothing, Mat4()}) {
        // The numbered values reveal even a partial write by the failing call.
        Mat4 out = mat4_testing::numbered(100);
        EXPECT_EQ(engine::mat4Inverse(&out, &singular), nullptr);
        EXPECT_EQ(elements(out), elements(mat4_testing::numbered(100)));
    }
}

TEST(Mat4Test, OrthographicMapsTheBoxOntoTheClipCube)
{
    Mat4 m;
    ASSERT_EQ(engine::mat4Orthographic(&m, 0, 800, 0, 600, -1024, 1024), &m);
    // The view looks down the negative z axis, so the near distance of -1024 lies at z = 1024 and
    // maps to depth -1.
    expectNear(transform(m, Vec3{0, 0, 1024}), Vec3{-1, -1, -1});
    expectNear(transform(m, Vec3{800, 600, -1024}), Vec3{1, 1, 1});
    expectNear(transform(m, Vec3{400, 300, 0}), Vec3{0, 0, 0});
    // transform divides by w, so a matrix with all elements scaled alike would pass the point
    // checks above. These two elements rule that out.
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[3], 0.0f);
}

TEST(Mat4Test, PerspectiveElements)
{
    Mat4 m = mat4_testing::numbered(1);
    // The angle is in degrees: half of 90 has cotangent 1, giving 1 for y and 1 / 2 for x. Depth
    // uses -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3.
    ASSERT_EQ(engine::mat4Perspective(&m, 90, 2, 1, 3), &m);
    EXPECT_THAT(elements(m), Pointwise(FloatNear(kTolerance),
                                       elements(matrixOf({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1,
                                                          0, 0, -3, 0}))));
    // Points on the near and far planes land on −1 and 1 in depth.
    expectNear(transform(m, Vec3{0, 0, -1}), Vec3{0, 0, -1});
    // z becomes -2 * -3 - 3 = 3 and w becomes 3, so the division gives 1.
    expectNear(transform(m, Vec3{0, 0, -3}), Vec3{0, 0, 1});
}

TEST(Mat4Test, PerspectiveRejectsDegenerateInputsAndLeavesTheOutput)
{
    struct Case {
        const char* name;
        float fovY, aspect, near, far;
    };
    // Each case makes one divisor zero: the depth range, the tangent of half the angle, or the
    // aspect.
    const Case cases[] = {
        {"near equal to far", 60, 1.5f, 10, 10},
        {"no field of view", 0, 1.5f, 10, 100},
        {"no aspect", 60, 0, 10, 100},
    };
    for (const Case& c : cases) {
        Mat4 out = mat4_testing::numbered(100);
        EXPECT_EQ(engine::mat4Perspective(&out, c.fovY, c.aspect, c.near, c.far), nullptr) << c.name;
        EXPECT_EQ(elements(out), elements(mat4_testing::numbered(100))) << c.name;
    }
}

TEST(Mat4Test, LookAtPutsTheCentreStraightAhead)
{
    // The 3-D camera of an 800 × 600 view: looking down −z at the screen's middle.
    const Vec3 eye{400, 300, 518.7f}, centre{400, 300, 0}, up{0, 1, 0};
    Mat4 m;
    ASSERT_EQ(engine::mat4LookAt(&m, &eye, &centre, &up), &m);
    expectNear(transform(m, eye), Vec3{0, 0, 0});
    expectNear(transform(m, centre), Vec3{0, 0, -518.7f});
    // A step of 1 in x and 2 in y from the centre keeps its size and direction, so the view is
    // neither mirrored nor scaled.
    expectNear(transform(m, Vec3{401, 302, 0}), Vec3{1, 2, -518.7f});
}

TEST(Mat4Test, LookAtBuildsSideUpAndBackRows)
{
    // Looking along +x with an up vector that is neither unit length nor
    // perpendicular: side = forward × up = +z, true up = +y.
    const Vec3 eye{0, 0, 0}, centre{5, 0, 0}, up{1, 3, 0};
    Mat4 m;
    engine::mat4LookAt(&m, &eye, &centre, &up);
    // The cross product of forward and up has length 3 here; without normalising, this point would
    // give 6 instead of 2.
    expectNear(transform(m, Vec3{0, 0, 2}), Vec3{2, 0, 0});
    expectNear(transform(m, Vec3{0, 2, 0}), Vec3{0, 2, 0});
    expectNear(transform(m, Vec3{2, 0, 0}), Vec3{0, 0, -2});
}

TEST(Mat4Test, Rotations)
{
    // The exact comparisons below need the library to use the same float sine and cosine values.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    Mat4 m;
    engine::mat4RotationX(&m, 0.3f);
    EXPECT_EQ(elements(m), elements(matrixOf({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1})));
    engine::mat4RotationY(&m, 0.3f);
    EXPECT_EQ(elements(m), elements(matrixOf({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1})));

    // Quarter turns fix the direction of rotation: about x, +y goes to +z; about y, +z goes to +x.
    engine::mat4RotationX(&m, kHalfPi);
    expectNear(transform(m, Vec3{0, 1, 0}), Vec3{0, 0, 1});
    engine::mat4RotationY(&m, kHalfPi);
    expectNear(transform(m, Vec3{0, 0, 1}), Vec3{1, 0, 0});
}

} // namespace
