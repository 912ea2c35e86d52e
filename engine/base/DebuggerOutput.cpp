#include "engine/base/DebuggerOutput.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {
namespace {

/// Whether standard error reaches a place that standard output does not: a
/// file or pipe of its own, or another terminal. The log writes every line to
/// both, so where they meet (a terminal, 2>&1) the debugger's copy is left out.
bool standardErrorStandsApart()
{
    struct stat error{};
    if (fstat(STDERR_FILENO, &error) != 0)
        return false;
    struct stat output{};
    if (fstat(STDOUT_FILENO, &output) != 0)
        return true;
    const bool sameFile = error.st_dev == output.st_dev && error.st_ino == output.st_ino;
    const bool sameDevice = S_ISCHR(error.st_mode) && S_ISCHR(output.st_mode) && error.st_rdev == output.st_rdev;
    return !sameFile && !sameDevice;
}

} // namespace

void debuggerOutput(const std::string& text)
{
    if (!standardErrorStandsApart())
        return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace engine::platform
