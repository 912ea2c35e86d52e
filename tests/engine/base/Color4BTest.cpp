/*
 * Checks the four-component byte colour: its named constants, construction, conversion from the
 * three-component colour, and equality including alpha. The constants run as one parameterized
 * test per row.
 */
#include "engine/base/Color4B.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Color4B;

namespace {

// The constant is held by address and the expected value by copy, so the two sides of the check
// are separate objects.
struct Constant4B {
    const char* name;
    const Color4B* color;
    Color4B expected;
};

void PrintTo(const Constant4B& c, std::ostream* out) { *out << c.name; }

class Color4BConstantTest : public ::testing::TestWithParam<Constant4B> {};

// Comparing channel by channel makes a failure show which one is wrong, and keeps this test
// independent of `operator==`.
TEST_P(Color4BConstantTest, HasItsComponents)
{
    const Constant4B& c = GetParam();
    EXPECT_EQ(c.color->r, c.expected.r);
    EXPECT_EQ(c.color->g, c.expected.g);
    EXPECT_EQ(c.color->b, c.expected.b);
    EXPECT_EQ(c.color->a, c.expected.a);
}

// Every named constant is opaque, with alpha 255.
INSTANTIATE_TEST_SUITE_P(Named, Color4BConstantTest,
    ::testing::Values(Constant4B{"WHITE", &Color4B::WHITE, {255, 255, 255, 255}},
                      Constant4B{"YELLOW", &Color4B::YELLOW, {255, 255, 0, 255}},
                      Constant4B{"BLUE", &Color4B::BLUE, {0, 0, 255, 255}},
                      Constant4B{"GREEN", &Color4B::GREEN, {0, 255, 0, 255}},
                      Constant4B{"RED", &Color4B::RED, {255, 0, 0, 255}},
                      Constant4B{"MAGENTA", &Color4B::MAGENTA, {255, 0, 255, 255}},
                      Constant4B{"BLACK", &Color4B::BLACK, {0, 0, 0, 255}},
                      Constant4B{"ORANGE", &Color4B::ORANGE, {255, 127, 0, 255}},
                      Constant4B{"GRAY", &Color4B::GRAY, {166, 166, 166, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Color4BTest, ConstructsFromComponents)
{
    Color4B color(1, 2, 3, 4);
    EXPECT_EQ(color.r, 1);
    EXPECT_EQ(color.g, 2);
    EXPECT_EQ(color.b, 3);
    EXPECT_EQ(color.a, 4);
    // A default colour is fully transparent, unlike BLACK, whose alpha is 255.
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
}

// The conversion fills in alpha 255, so the three-component ORANGE (255, 127, 0) becomes exactly
// the four-component ORANGE.
TEST(Color4BTest, FromAnOpaqueColourGetsFullAlpha)
{
    EXPECT_EQ(Color4B(Color3B(1, 2, 3)), Color4B(1, 2, 3, 255));
    EXPECT_EQ(Color4B(Color3B::ORANGE), Color4B::ORANGE);
}

// The unequal pairs change alpha alone, then red alone.
TEST(Color4BTest, ComparesAllFourComponents)
{
    EXPECT_EQ(Color4B(1, 2, 3, 4), Color4B(1, 2, 3, 4));
    EXPECT_NE(Color4B(1, 2, 3, 4), Color4B(1, 2, 3, 5));
    EXPECT_NE(Color4B(1, 2, 3, 4), Color4B(0, 2, 3, 4));
}

} // namespace
