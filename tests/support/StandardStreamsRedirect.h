#pragma once
/// Points this process's standard output and standard error at the given file
/// descriptors while alive, and puts the old ones back (both streams flushed
/// at each change). Unlike gtest's capture, the two may share one open file,
/// as they do in a terminal or after 2>&1.
///
/// Usage:
/// \code
/// const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
/// {
///     testing_support::StandardStreamsRedirect both(file, file);
///     engine::log("%s", "once");
/// }
/// close(file);
/// \endcode

#include <cstdio>
#include <unistd.h>

namespace testing_support {

class StandardStreamsRedirect {
public:
    StandardStreamsRedirect(int output, int error) : _output(dup(STDOUT_FILENO)), _error(dup(STDERR_FILENO))
    {
        flush();
        dup2(output, STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
    }
    ~StandardStreamsRedirect()
    {
        flush();
        dup2(_output, STDOUT_FILENO);
        dup2(_error, STDERR_FILENO);
        close(_output);
        close(_error);
    }
    StandardStreamsRedirect(const StandardStreamsRedirect&) = delete;
    StandardStreamsRedirect& operator=(const StandardStreamsRedirect&) = delete;

private:
    static void flush()
    {
        std::fflush(stdout);
        std::fflush(stderr);
    }

    int _output;
    int _error;
};

} // namespace testing_support
