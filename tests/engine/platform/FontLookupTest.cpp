/*
 * Checks font lookup by family name against a table of names and expected files, then that the
 * default and fallback faces lead to files that exist. The rows that expect a hit pass only where
 * those fonts are installed.
 */
#include "engine/platform/FontLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct LookupCase {
    const char* family;
    bool found;
    const char* fileName; ///< expected file name when found
};

// GoogleTest picks this operator up when it prints a parameter, so a failing row shows its family
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LookupCase& c)
{
    return out << c.family;
}

class FontLookupFind : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FontLookupFind, FindsInstalledFamiliesOnly)
{
    const LookupCase& c = GetParam();
    engine::FontFileLocation location;
    // A wrong answer ends the row here, so the path is read only after a lookup that succeeded.
    ASSERT_EQ(engine::findFontFace(c.family, location), c.found) << c.family;
    if (c.found) {
        // Distributions link the face under other names too (alternatives).
        EXPECT_EQ(std::filesystem::canonical(location.path).filename(), c.fileName) << c.family;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontLookupFind,
    ::testing::Values(LookupCase{"DejaVu Sans", true, "DejaVuSans.ttf"},
                      LookupCase{"dejavusans", true, "DejaVuSans.ttf"},
                      LookupCase{"IPAGothic", true, "ipag.ttf"},
                      LookupCase{"IPAゴシック", true, "ipag.ttf"},
                      LookupCase{"No Such Face Zq", false, ""}, LookupCase{"", false, ""}));

TEST(FontLookup, DefaultAndFallbackFacesExist)
{
    EXPECT_TRUE(std::filesystem::exists(engine::defaultFontFace().path));
    EXPECT_TRUE(std::filesystem::exists(engine::fallbackFontFace().path));
}

} // namespace
