/*
 * Pins printf-style formatting into a std::string: mixed conversions, an empty result, and the cut
 * of longer output, where 150000 characters come back as 102399.
 */
#include "engine/base/StringFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringFormatTest, FormatsLikePrintf)
{
    EXPECT_EQ(engine::formatString("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
    EXPECT_EQ(engine::formatString("%s", ""), "");
}

TEST(StringFormatTest, LongOutputIsCutAt102399Characters)
{
    const std::string text(150000, 'y');
    std::string result = engine::formatString("%s", text.c_str());
    EXPECT_EQ(result, std::string(102399, 'y'));
}

} // namespace
