/*
 * Checks the float colour, whose named constants use components from 0 to 1: the constants,
 * construction and equality. Constants are compared with a small rounding tolerance, while the
 * other tests compare exactly.
 */
#include "engine/base/Color4F.h"

#include <gtest/gtest.h>

using engine::Color4F;

namespace {

struct Constant4F {
    const char* name;
    const Color4F* color;
    Color4F expected;
};

void PrintTo(const Constant4F& c, std::ostream* out) { *out << c.name; }

class Color4FConstantTest : public ::testing::TestWithParam<Constant4F> {};

TEST_P(Color4FConstantTest, HasItsComponents)
{
    const Constant4F& c = GetParam();
    // EXPECT_FLOAT_EQ accepts a difference of up to 4 units in the last place.
    EXPECT_FLOAT_EQ(c.color->r, c.expected.r);
    EXPECT_FLOAT_EQ(c.color->g, c.expected.g);
    EXPECT_FLOAT_EQ(c.color->b, c.expected.b);
    EXPECT_FLOAT_EQ(c.color->a, c.expected.a);
}

// ORANGE and GRAY are not exact quotients of the byte constants: 127 / 255 is about 0.498, not
// 0.5, and 166 / 255 is about 0.651, not 0.65.
INSTANTIATE_TEST_SUITE_P(Named, Color4FConstantTest,
    ::testing::Values(Constant4F{"WHITE", &Color4F::WHITE, {1, 1, 1, 1}},
                      Constant4F{"YELLOW", &Color4F::YELLOW, {1, 1, 0, 1}},
                      Constant4F{"BLUE", &Color4F::BLUE, {0, 0, 1, 1}},
                      Constant4F{"GREEN", &Color4F::GREEN, {0, 1, 0, 1}},
                      Constant4F{"RED", &Color4F::RED, {1, 0, 0, 1}},
                      Constant4F{"MAGENTA", &Color4F::MAGENTA, {1, 0, 1, 1}},
                      Constant4F{"BLACK", &Color4F::BLACK, {0, 0, 0, 1}},
                      Constant4F{"ORANGE", &Color4F::ORANGE, {1, 0.5f, 0, 1}},
                      Constant4F{"GRAY", &Color4F::GRAY, {0.65f, 0.65f, 0.65f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Exact comparison works here because the same float literal is on both sides and the constructor
// must store it unchanged.
TEST(Color4FTest, ConstructsTransparentBlackOrFromComponents)
{
    EXPECT_EQ(Color4F(), Color4F(0, 0, 0, 0));
    Color4F color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(color.r, 0.1f);
    EXPECT_EQ(color.g, 0.2f);
    EXPECT_EQ(color.b, 0.3f);
    EXPECT_EQ(color.a, 0.4f);
}

// A difference of 0.01 in alpha alone must already make two colours unequal.
TEST(Color4FTest, ComparesAllFourComponentsExactly)
{
    EXPECT_EQ(Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NE(Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.99f));
}

} // namespace
