/*
 * Starts a program with fork and execve, sends its output to a log file and follows it by polling.
 * wait reaps the child once and keeps its exit code; _finished then stops later calls and the
 * destructor from using a process id the system may have given to another process.
 */
#include "support/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <utility>
#include <sys/wait.h>

extern char** environ;

namespace testing_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& logPath,
                           const std::string& workingFolder)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        env.emplace_back(*entry);
    env = changedEnvironment(std::move(env), environment);

    _pid = fork();
    if (_pid < 0)
        throw std::runtime_error("fork failed");
    if (_pid == 0) {
        // The log is opened before chdir, so a relative log path is taken from the parent's
        // folder, while a relative program path is taken from the new one. If opening fails, the
        // child keeps the parent's output.
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit ends the child without running the exit handlers
        // or flushing the buffers copied from the parent.
        _exit(127);
    }
}

std::vector<std::string> ChildProcess::changedEnvironment(std::vector<std::string> base,
                                                        const std::vector<std::string>& changes)
{
    for (const std::string& change : changes) {
        const size_t equals = change.find('=');
        // "A=1" drops entries starting with "A=" and adds itself, leaving "AB=2" alone; a bare "A"
        // only drops them.
        const std::string prefix = change.substr(0, equals) + "=";
        base.erase(std::remove_if(base.begin(), base.end(),
                                  [&prefix](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }),
                   base.end());
        if (equals != std::string::npos)
            base.push_back(change);
    }
    return base;
}

ChildProcess::~ChildProcess()
{
    if (!_finished && _pid > 0) {
        kill(_pid, SIGKILL);
        // Waiting after the kill reaps the child, which would otherwise stay behind as a zombie.
        waitpid(_pid, nullptr, 0);
    }
}

int ChildProcess::wait(double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!_finished) {
        int status = 0;
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid) {
            _finished = true;
            // A child ended by a signal gives -1, the same value as a timeout.
            _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return _exitCode;
}

bool ChildProcess::isRunning()
{
    // Since -1 can also mean death by a signal, _finished decides whether the child still runs.
    return wait(0) == -1 && !_finished;
}

} // namespace testing_support
