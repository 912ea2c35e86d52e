#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

/// A program started by a test, with extra environment and captured output.
class ChildProcess {
public:
    /// Start `program` with `arguments` and this process's environment changed
    /// by `environment` (see `changedEnvironment`). Standard output and error go
    /// to `logPath`.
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

    /// `base` ("NAME=value" entries) with each change applied in order: "NAME=value"
    /// replaces every entry of NAME (or is appended when there is none), a bare
    /// "NAME" removes them.
    static std::vector<std::string> changedEnvironment(std::vector<std::string> base,
                                                       const std::vector<std::string>& changes);

private:
    pid_t _pid = -1;
    int _exitCode = -1;
    bool _finished = false;
};

} // namespace testing_support
