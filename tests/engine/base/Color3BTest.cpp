/*
 * Checks the three-component colour: its named constants, construction, equality, and inequality
 * against a colour with alpha. The constants and the mixed comparison are parameterized, so each
 * row runs and fails as a test of its own name.
 */
#include "engine/base/Color3B.h"
#include "engine/base/Color4B.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Color4B;

namespace {

// One row of the constant table. It holds the constant's address, so the constant itself is read
// only when the test body runs.
struct Constant3B {
    const char* name;
    const Color3B* color;
    int r, g, b;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would show the row as raw bytes.
void PrintTo(const Constant3B& c, std::ostream* out) { *out << c.name; }

class Color3BConstantTest : public ::testing::TestWithParam<Constant3B> {};

TEST_P(Color3BConstantTest, HasItsComponents)
{
    const Constant3B& c = GetParam();
    EXPECT_EQ(c.color->r, c.r);
    EXPECT_EQ(c.color->g, c.g);
    EXPECT_EQ(c.color->b, c.b);
}

// The lambda turns the row name into the test suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Named, Color3BConstantTest,
    ::testing::Values(Constant3B{"WHITE", &Color3B::WHITE, 255, 255, 255},
                      Constant3B{"YELLOW", &Color3B::YELLOW, 255, 255, 0},
                      Constant3B{"BLUE", &Color3B::BLUE, 0, 0, 255},
                      Constant3B{"GREEN", &Color3B::GREEN, 0, 255, 0},
                      Constant3B{"RED", &Color3B::RED, 255, 0, 0},
                      Constant3B{"MAGENTA", &Color3B::MAGENTA, 255, 0, 255},
                      Constant3B{"BLACK", &Color3B::BLACK, 0, 0, 0},
                      Constant3B{"ORANGE", &Color3B::ORANGE, 255, 127, 0},
                      Constant3B{"GRAY", &Color3B::GRAY, 166, 166, 166}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Color3BTest, ConstructsBlackOrFromComponents)
{
    EXPECT_EQ(Color3B(), Color3B(0, 0, 0));
    Color3B color(1, 2, 3);
    EXPECT_EQ(color.r, 1);
    EXPECT_EQ(color.g, 2);
    EXPECT_EQ(color.b, 3);
}

// Each unequal pair differs in one component, so a comparison that skipped that component would
// fail here.
TEST(Color3BTest, ComparesComponentByComponent)
{
    EXPECT_EQ(Color3B(1, 2, 3), Color3B(1, 2, 3));
    EXPECT_NE(Color3B(1, 2, 3), Color3B(0, 2, 3));
    EXPECT_NE(Color3B(1, 2, 3), Color3B(1, 0, 3));
    EXPECT_NE(Color3B(1, 2, 3), Color3B(1, 2, 0));
}

// A colour to compare with (1, 2, 3) and the expected result of `!=`.
struct Against4B {
    const char* name;
    Color4B other;
    bool differs;
};

void PrintTo(const Against4B& c, std::ostream* out) { *out << c.name; }

class Color3BAgainst4BTest : public ::testing::TestWithParam<Against4B> {};

// A colour without alpha counts as opaque: (1, 2, 3) matches (1, 2, 3, 255), but alpha 254 is
// enough to make them differ.
TEST_P(Color3BAgainst4BTest, DiffersUnlessEqualAndOpaque)
{
    EXPECT_EQ(Color3B(1, 2, 3) != GetParam().other, GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(Cases, Color3BAgainst4BTest,
    ::testing::Values(Against4B{"EqualOpaque", Color4B(1, 2, 3, 255), false},
                      Against4B{"EqualTranslucent", Color4B(1, 2, 3, 254), true},
                      Against4B{"OtherRed", Color4B(0, 2, 3, 255), true},
                      Against4B{"OtherGreen", Color4B(1, 0, 3, 255), true},
                      Against4B{"OtherBlue", Color4B(1, 2, 0, 255), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
