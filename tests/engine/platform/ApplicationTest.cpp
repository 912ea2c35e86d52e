#include "engine/base/Clock.h"
#include "engine/platform/Application.h"
#include "engine/platform/MainLoopHost.h"
#include "engine/platform/posix/RegistryValue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

constexpr const char* EMULATOR_KEY = "Software\\Imagination Technologies\\PVRVFRame\\STARTUP\\";
constexpr const char* VALUE_FILE = "Software/Imagination Technologies/PVRVFRame/STARTUP/hide_gui";

/// A virtual counter driven by the fake host: each loop pass reads the next time.
struct ScriptedClock {
    std::vector<int64_t> times;
    size_t next = 0;
    int64_t read() { return next < times.size() ? times[next++] : times.back(); }
};

/// Stands in for the Director and its window, recording what the loop asks of it.
class FakeHost : public engine::MainLoopHost {
public:
    explicit FakeHost(ScriptedClock& clock) : _clock(clock) {}

    bool retainView() override { return hasView; }
    void releaseView() override { calls.push_back("release"); }
    bool isViewWindowOpen() override { return windowOpen; }
    bool isCloseRequested() override
    {
        // The window closes once the clock script has been read to its end.
        return !windowOpen || _clock.next >= _clock.times.size();
    }
    void runFrame() override
    {
        calls.push_back(endRequested ? "purge" : "frame@" + std::to_string(_clock.times[_clock.next - 1]));
        if (endRequested)
            windowOpen = false;
    }
    void pollEvents() override { calls.push_back("poll"); }
    void requestEnd() override { endRequested = true; }

    bool hasView = true;
    bool windowOpen = true;
    bool endRequested = false;
    std::vector<std::string> calls;

private:
    ScriptedClock& _clock;
};

class TestApplication : public engine::Application {
public:
    bool onLaunch() override
    {
        ++launches;
        return launchSucceeds;
    }
    void onEnterBackground() override {}
    void onEnterForeground() override {}

    bool launchSucceeds = true;
    int launches = 0;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::platform::setRegistryRoot(registry.path());
        engine::platform::setCounterOverride([this] { return clock.read(); });
        engine::platform::setSleepOverride(
            [this](int64_t deadline) { host.calls.push_back("sleep@" + std::to_string(deadline)); });
        app.setMainLoopHost(&host);
    }
    void TearDown() override
    {
        engine::platform::setSleepOverride(nullptr);
        engine::platform::setCounterOverride(nullptr);
        engine::platform::setRegistryRoot("");
    }

    /// Runs the loop with the counter reading `times` (the first is the launch time).
    std::vector<std::string> runWithTimes(std::vector<int64_t> times, int64_t interval)
    {
        clock.times = std::move(times);
        app.setFrameInterval(static_cast<double>(interval) / 1e9);
        EXPECT_EQ(app.getFrameIntervalTicks(), interval);
        exitCode = app.run();
        return host.calls;
    }

    testing_support::TempFolder registry;
    ScriptedClock clock;
    FakeHost host{clock};
    TestApplication app;
    int exitCode = -1;
};

TEST_F(ApplicationTest, InstanceIsTheOneApplication)
{
    EXPECT_EQ(engine::Application::getInstance(), &app);
}

struct PacingCase {
    const char* name;
    std::vector<int64_t> times; // counter readings: launch, then one per pass
    int64_t interval;
    std::vector<std::string> calls;
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class ApplicationPacingTest : public ApplicationTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(ApplicationPacingTest, RunsFramesOnlyAfterMoreThanTheInterval)
{
    const PacingCase& c = GetParam();
    std::vector<std::string> expected = c.calls;
    // The user closed the window: the loop asks for the end and runs the purge frame.
    expected.insert(expected.end(), {"purge", "release"});
    EXPECT_EQ(runWithTimes(c.times, c.interval), expected);
    EXPECT_EQ(exitCode, engine::Application::EXIT_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationPacingTest,
    ::testing::Values(
        PacingCase{"ExactlyTheIntervalWaits", {0, 100, 101}, 100, {"frame@101", "poll"}},
        PacingCase{"OneTickPastRuns", {0, 101}, 100, {"frame@101", "poll"}},
        PacingCase{"ZeroIntervalRunsWheneverTheCounterMoved", {0, 0, 1, 1, 2}, 0,
                   {"frame@1", "poll", "frame@2", "poll"}},
        // After a stall one frame runs; the next is due a full interval after it.
        PacingCase{"StallRunsOneFrameWithoutCatchingUp", {0, 1000, 1050, 1100, 1101}, 100,
                   {"frame@1000", "poll", "frame@1101", "poll"}},
        // A 10 ms interval: the loop sleeps to half a millisecond before each
        // deadline, counted from the frame's start, and yields the rest.
        PacingCase{"SleepsUntilShortlyBeforeTheDeadline",
                   {0, 1000000, 9600000, 10000001, 10500000, 19999000, 20000002},
                   10000000,
                   {"sleep@9500000", "frame@10000001", "poll", "sleep@19500001", "frame@20000002", "poll"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, FailedLaunchRunsNoFrameAndReportsFailure)
{
    app.launchSucceeds = false;
    EXPECT_TRUE(runWithTimes({0, 500}, 100).empty());
    EXPECT_EQ(exitCode, engine::Application::EXIT_LAUNCH_FAILED);
}

TEST_F(ApplicationTest, LaunchWithoutAViewReportsFailure)
{
    host.hasView = false;
    EXPECT_TRUE(runWithTimes({0, 500}, 100).empty());
    EXPECT_EQ(exitCode, engine::Application::EXIT_LAUNCH_FAILED);
}

TEST_F(ApplicationTest, DirectorEndStopsTheLoopWithoutASecondPurge)
{
    host.endRequested = true; // a quit button asked for the end before the frame
    EXPECT_EQ(runWithTimes({0, 200, 300}, 100), (std::vector<std::string>{"purge", "poll", "release"}));
    EXPECT_EQ(exitCode, engine::Application::EXIT_NORMAL);
}

struct RegistryCase {
    const char* name;
    const char* stored; // nullptr: no value yet
    size_t storedLength;
    std::string expected;
};

void PrintTo(const RegistryCase& c, std::ostream* out) { *out << c.name; }

class ApplicationRegistryTest : public ApplicationTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(ApplicationRegistryTest, RunLeavesHideGuiAtYes)
{
    const RegistryCase& c = GetParam();
    if (c.stored)
        registry.write(VALUE_FILE, std::string(c.stored, c.storedLength));
    app.launchSucceeds = false;
    runWithTimes({0}, 0);
    EXPECT_EQ(registry.read(VALUE_FILE), c.expected);
}

const std::string YES_WITH_ZERO("YES\0", 4);
const std::string FULL_BUFFER(512, 'Y');
const std::string OVERSIZED(600, 'Y');

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationRegistryTest,
    ::testing::Values(RegistryCase{"MissingValueIsCreated", nullptr, 0, YES_WITH_ZERO},
                      RegistryCase{"OtherValueIsOverwritten", "NO\0", 3, YES_WITH_ZERO},
                      RegistryCase{"YesWithoutZeroIsRewritten", "YES", 3, YES_WITH_ZERO},
                      // A value that fills the whole buffer has no zero; it is compared by length.
                      RegistryCase{"FullBufferIsOverwritten", FULL_BUFFER.c_str(), 512, YES_WITH_ZERO},
                      // Too large to read: the query fails and nothing is written.
                      RegistryCase{"UnreadableValueIsLeftAlone", OVERSIZED.c_str(), 600, OVERSIZED}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, ValueAlreadyYesIsNotWrittenAgain)
{
    std::string path = registry.write(VALUE_FILE, YES_WITH_ZERO);
    app.setEmulatorControlWindowVisible(false);
    // A write goes through a temporary file and a rename; an untouched value keeps its inode.
    struct stat before{}, after{};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    app.setEmulatorControlWindowVisible(false);
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    app.setEmulatorControlWindowVisible(true);
    EXPECT_EQ(registry.read(VALUE_FILE), std::string("NO\0", 3));
}

struct LanguageCase {
    const char* locale;
    engine::LanguageType language;
    const char* code;
};

TEST_F(ApplicationTest, LanguageFollowsTheUserLocale)
{
    const char* saved = std::getenv("LC_ALL");
    std::string restore = saved ? saved : "";
    for (LanguageCase c : {LanguageCase{"en_US.UTF-8", engine::LanguageType::ENGLISH, "en"},
                           LanguageCase{"ja_JP.UTF-8", engine::LanguageType::JAPANESE, "ja"},
                           LanguageCase{"de_DE", engine::LanguageType::GERMAN, "de"},
                           LanguageCase{"nb_NO.UTF-8", engine::LanguageType::NORWEGIAN, "nb"},
                           LanguageCase{"fi_FI", engine::LanguageType::ENGLISH, "fi"},
                           LanguageCase{"C", engine::LanguageType::ENGLISH, "en"}}) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << c.locale;
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << c.locale;
    }
    if (saved)
        setenv("LC_ALL", restore.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(app.getPlatformCode(), 0);
}

} // namespace
