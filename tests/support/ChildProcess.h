#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

/// A program started by a test, with extra environment and captured output.
class ChildProcess {
public:
    /// Start `program` with `arguments`; `environment` entries ("NAME=value") are added.
    /// Standard output and error go to `logPath`.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& logPath,
                 const std::string& workingFolder = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Wait up to `seconds` for the exit; the exit code, or -1 on a timeout or a signal.
    int wait(double seconds);

    /// Whether the program is still running.
    bool isRunning();

    pid_t pid() const { return _pid; }

private:
    pid_t _pid = -1;
    int _exitCode = -1;
    bool _finished = false;
};

} // namespace testing_support
