#include "engine/base/MessageBox.h"

#include "engine/base/Log.h"
#include "support/StandardStreamsRedirect.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The message box returns at once and leaves its text on standard error and
// in the log, one line each; texts full of format directives are shown as they are.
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

    EXPECT_EQ(err, "OpenGL error: cannot read %s%n\n");
    EXPECT_EQ(out, "OpenGL error: cannot read %s%n\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], out);
}

// In a terminal (both streams in one place) the box shows once.
TEST(MessageBoxTest, ShowsOnceWhereBothStreamsGo)
{
    testing_support::TempFolder folder;
    const int file = open(folder.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    {
        testing_support::StandardStreamsRedirect both(file, file);
        engine::showMessageBox("Zorvelle is already running.", "Zorvelle");
    }
    close(file);
    EXPECT_EQ(folder.read("log"), "Zorvelle: Zorvelle is already running.\n");
}

} // namespace
