/*
 * Checks that a log call sends the same finished line to standard output, standard error and the
 * console sink, including overlong text and calls from several threads. The fixture's sink appends
 * each line to `lines`, while gtest captures the two standard streams. A capture has to start
 * before the log call and be fetched after it.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Collects what the console sink receives, and removes the sink when done.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        engine::setLogConsoleSink([this](const char* line) { lines.emplace_back(line); });
    }
    void TearDown() override { engine::setLogConsoleSink({}); }

    std::vector<std::string> lines;
};

TEST_F(LogTest, LongLineIsCutAndEndsInALineFeed)
{
    const std::string text(20000, 'x');
    // Of 20000 characters 16381 remain, and the line feed is added after the cut, making 16382
    // bytes in all.
    const std::string expected = std::string(16381, 'x') + "\n";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine::log("%s", text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], expected);
}

TEST_F(LogTest, EveryDestinationGetsTheSameUtf8Line)
{
    struct Case {
        const char* format;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"%s", "", "\n"},
        {"%s", "100% \xE3\x81\x9E", "100% \xE3\x81\x9E\n"}, // outside text keeps its percent signs
        {"loaded %s", "kana.dat", "loaded kana.dat\n"},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the previous case's line has to go before the count is
        // checked.
        lines.clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        engine::log(c.format, c.argument);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
    }
}

TEST_F(LogTest, RemovedSinkReceivesNothing)
{
    engine::setLogConsoleSink({});
    testing::internal::CaptureStdout();
    engine::log("%s", "after removal");
    // Standard output still receiving the line shows that the log call ran and only the sink was
    // dropped.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "after removal\n");
    EXPECT_TRUE(lines.empty());
}

// Lines logged from several threads at once arrive whole, one at a time.
TEST_F(LogTest, LinesFromManyThreadsNeverInterleave)
{
    constexpr int THREADS = 8;
    constexpr int LINES_PER_THREAD = 100;
    const std::string body(2000, 'a');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    // `lines` has no lock of its own, so the sink's appends depend on log calling it from one
    // thread at a time.
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&body, t] {
            for (int i = 0; i < LINES_PER_THREAD; ++i)
                engine::log("%d %s", t, body.c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string out = testing::internal::GetCapturedStdout();
    // Fetched only to end the capture; the content isn't compared.
    testing::internal::GetCapturedStderr();

    ASSERT_EQ(lines.size(), size_t(THREADS * LINES_PER_THREAD));
    // The prefix is a one-digit thread number and a space, so two characters are enough while
    // THREADS is at most 10. The order of threads is left open.
    for (const std::string& line : lines)
        ASSERT_EQ(line, line.substr(0, 2) + body + "\n");
    // 800 lines of 2 + 2000 + 1 bytes make 1602400, so lost or extra output shows in the total.
    EXPECT_EQ(out.size(), size_t(THREADS * LINES_PER_THREAD) * (2 + body.size() + 1));
}

} // namespace
