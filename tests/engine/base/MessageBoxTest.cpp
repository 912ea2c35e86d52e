#include "engine/base/MessageBox.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The message box returns at once and leaves its text on standard error and
// in the log; texts full of format directives are shown as they are.
TEST(MessageBoxTest, ReturnsAtOnceAndLogsTitleAndText)
{
    std::vector<std::string> lines;
    engine::setLogConsoleSink([&lines](const char* line) { lines.emplace_back(line); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine::showMessageBox("cannot read %s%n", "OpenGL error");
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    engine::setLogConsoleSink({});

    EXPECT_NE(err.find("OpenGL error"), std::string::npos);
    EXPECT_NE(err.find("cannot read %s%n"), std::string::npos);
    EXPECT_EQ(out, "OpenGL error: cannot read %s%n\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], out);
}

} // namespace
