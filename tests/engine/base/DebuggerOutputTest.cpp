#include "engine/base/DebuggerOutput.h"

#include "engine/base/Log.h"
#include "support/StandardStreamsRedirect.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using testing_support::TempFolder;

constexpr const char LINE[] = "DebuggerOutputTest: one line\n";

int openForWriting(const std::string& path, int flags)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
}

/// Everything the master side of a pseudo terminal can read now.
std::string readTerminal(int master)
{
    std::string text;
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

/// Where a case points the two streams, and what each place then holds.
struct Places {
    int output = -1;
    int error = -1;
    std::function<std::string()> readOutput;
    std::function<std::string()> readError; ///< empty when both streams reach the same place
    std::function<void()> close;
};

Places oneFileShared(const TempFolder& folder) // 2>&1
{
    const int file = openForWriting(folder.file("log"), O_TRUNC);
    return {file, file, [&folder] { return folder.read("log"); }, {}, [file] { ::close(file); }};
}

Places oneFileOpenedTwice(const TempFolder& folder) // >>log 2>>log
{
    const int output = openForWriting(folder.file("log"), O_APPEND);
    const int error = openForWriting(folder.file("log"), O_APPEND);
    return {output, error, [&folder] { return folder.read("log"); }, {}, [output, error] {
                ::close(output);
                ::close(error);
            }};
}

Places twoFiles(const TempFolder& folder) // >out 2>err
{
    const int output = openForWriting(folder.file("out"), O_TRUNC);
    const int error = openForWriting(folder.file("err"), O_TRUNC);
    return {output, error, [&folder] { return folder.read("out"); }, [&folder] { return folder.read("err"); },
            [output, error] {
                ::close(output);
                ::close(error);
            }};
}

Places oneTerminal(const TempFolder&) // a shell's terminal: both streams open the same tty
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return {};
    const std::string name = ptsname(master);
    const int output = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int error = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (output >= 0 && tcgetattr(output, &raw) == 0) {
        cfmakeraw(&raw); // no "\r" added to the line feeds
        tcsetattr(output, TCSANOW, &raw);
    }
    return {output, error, [master] { return readTerminal(master); }, {}, [master, output, error] {
                ::close(output);
                ::close(error);
                ::close(master);
            }};
}

// A log line reaches standard output and the debugger output (standard error):
// a place that both reach shows it once, two places show it once each.
TEST(DebuggerOutputTest, EachPlaceTheStreamsReachGetsEveryLogLineOnce)
{
    struct Case {
        const char* name;
        Places (*open)(const TempFolder&);
    } const cases[] = {
        {"one file for both", oneFileShared},
        {"one file opened for each", oneFileOpenedTwice},
        {"a file each", twoFiles},
        {"one terminal", oneTerminal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Places places = c.open(folder);
        ASSERT_GE(places.output, 0);
        ASSERT_GE(places.error, 0);
        {
            testing_support::StandardStreamsRedirect redirect(places.output, places.error);
            engine::log("%s", "DebuggerOutputTest: one line");
        }
        EXPECT_EQ(places.readOutput(), LINE);
        if (places.readError) {
            EXPECT_EQ(places.readError(), LINE);
        }
        places.close();
    }
}

// Standard error on its own (standard output closed) still gets the text.
TEST(DebuggerOutputTest, WritesWhenStandardOutputIsClosed)
{
    TempFolder folder;
    const int error = openForWriting(folder.file("err"), O_TRUNC);
    const int closed = openForWriting(folder.file("unused"), O_TRUNC);
    ASSERT_GE(error, 0);
    ASSERT_GE(closed, 0);
    {
        testing_support::StandardStreamsRedirect redirect(closed, error);
        ::close(STDOUT_FILENO);
        engine::platform::debuggerOutput(LINE);
    }
    EXPECT_EQ(folder.read("err"), LINE);
    ::close(error);
    ::close(closed);
}

} // namespace
