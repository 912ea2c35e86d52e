/*
 * Checks that bracket depth is measured outside strings, compared with a limit, and read only
 * within the given size.
 */
#include "game/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The limit itself is allowed. Closing brackets must not push the depth below zero: otherwise
// "]]]][[[" would end at -1 and pass, where it should reach 3.
TEST(JsonNestingTest, CountsArraysAndObjectsOutsideStrings)
{
    const struct {
        const char* what;
        std::string text;
        int limit;
        bool within;
    } cases[] = {
        {"flat", R"({"A":1})", 1, true},
        {"a scalar", "42", 0, true},
        {"at the limit", R"({"A":[{"B":[1]}]})", 4, true},
        {"one over", R"({"A":[{"B":[1]}]})", 3, false},
        {"objects alone", R"({"a":{"a":{"a":1}}})", 2, false},
        {"siblings do not add up", R"([[1],[2],{"a":[3]}])", 3, true},
        {"brackets in a string", R"({"[[[{{{":"]]]{{{"})", 1, true},
        {"an escaped quote keeps the string open", R"({"a\"[[":"x"})", 1, true},
        {"an escaped backslash closes it", R"({"a\\":[[1]]})", 2, false},
        {"closing first does not earn depth", "]]]][[[", 2, false},
        {"unclosed, still measured", std::string(9, '{'), 8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestsWithin(c.text.data(), c.text.size(), c.limit), c.within) << c.what;
}

TEST(JsonNestingTest, ReadsOnlyTheBytesItIsGiven)
{
    const std::string text = R"({"a":[1]})";
    EXPECT_TRUE(jsonNestsWithin(text.data(), 1, 1)) << "the bracket beyond the size is not seen";
    // Six bytes take in the opening square bracket, so the depth is 2. The null text is fine
    // because its size is 0.
    EXPECT_FALSE(jsonNestsWithin(text.data(), 6, 1));
    EXPECT_TRUE(jsonNestsWithin(nullptr, 0, 0));
}

} // namespace
