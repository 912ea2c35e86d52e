/*
 * Runs splitString over a table of texts with a space as separator and compares the pieces.
 */
#include "engine/base/SplitString.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

class SplitStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, CutsAsLineReadingDoes)
{
    EXPECT_EQ(engine::splitString(GetParam().text, ' '), GetParam().pieces) << '"' << GetParam().text << '"';
}

// A separator ends a piece, so a final one adds nothing after it: "a b " gives two pieces, and two
// spaces alone give two empty ones, not three.
INSTANTIATE_TEST_SUITE_P(Texts, SplitStringTest,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"tap", {"tap"}},
                                           SplitCase{"tap 1 2", {"tap", "1", "2"}},
                                           SplitCase{"a  b", {"a", "", "b"}}, SplitCase{"a b ", {"a", "b"}},
                                           SplitCase{" a", {"", "a"}}, SplitCase{"  ", {"", ""}}));

} // namespace
