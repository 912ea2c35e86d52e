/*
 * Checks the sum that turns a screen's width in pixels and millimetres into dots per inch, then
 * that the query for the real monitor agrees with it. The second test takes its own reading
 * through GLFW first, so it needs a display but assumes no particular size.
 */
#include "engine/platform/ScreenDpi.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DpiCase {
    int pixels;
    int millimetres;
    int dpi;
};

std::ostream& operator<<(std::ostream& out, const DpiCase& c)
{
    return out << c.pixels << " px over " << c.millimetres << " mm";
}

class ScreenDpiFromWidth : public ::testing::TestWithParam<DpiCase> {};

TEST_P(ScreenDpiFromWidth, IsPixelsPerInchTruncatedOr96WhenUnknown)
{
    const DpiCase& c = GetParam();
    EXPECT_EQ(engine::dpiFromScreenWidth(c.pixels, c.millimetres), c.dpi);
}

// With 25.4 mm to the inch, 2560 × 25.4 / 340 = 191.2 gives 191. A zero or negative length, or
// zero pixels, gives 96.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenDpiFromWidth,
                         ::testing::Values(DpiCase{1280, 338, 96}, DpiCase{2560, 340, 191},
                                           DpiCase{1920, 254, 192}, DpiCase{1280, 0, 96},
                                           DpiCase{1280, -10, 96}, DpiCase{0, 300, 96}));

TEST(ScreenDpi, ComesFromThePrimaryMonitorAndIsCached)
{
    int expected = 96;
    ASSERT_TRUE(glfwInit()) << "the tests need a display";
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    ASSERT_NE(monitor, nullptr);
    int widthMillimetres = 0;
    glfwGetMonitorPhysicalSize(monitor, &widthMillimetres, nullptr);
    expected = engine::dpiFromScreenWidth(glfwGetVideoMode(monitor)->width, widthMillimetres);
    glfwTerminate();

    // Asked with GLFW not running: it is started for the question only.
    EXPECT_EQ(engine::getScreenDpi(), expected);
    // GLFW answers null when it is not initialised, so this shows that the query shut it down
    // again.
    EXPECT_EQ(glfwGetPrimaryMonitor(), nullptr);
    EXPECT_EQ(engine::getScreenDpi(), expected);
}

} // namespace
