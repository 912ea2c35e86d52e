#include "engine/platform/posix/FileLock.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {
namespace {

// Read-only: the lock needs no write access, so nothing is ever truncated or
// written. Non-blocking: a planted pipe opens at once (and is refused below)
// instead of waiting for a writer; no controlling terminal from a planted tty.
constexpr int OPEN_FLAGS = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileLock::Result refuse(const std::string& path, const char* what)
{
    log("FileLock: %s is %s, not a regular file; it is not used", path.c_str(), what);
    return FileLock::Result::Refused;
}

FileLock::Result unavailable(const std::string& path, const char* step, int error)
{
    log("FileLock: cannot %s %s (%s)", step, path.c_str(), std::strerror(error));
    return FileLock::Result::Unavailable;
}

const char* kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

} // namespace

FileLock::~FileLock()
{
    release();
}

FileLock::Result FileLock::acquire(const std::string& path)
{
    release();
    const int descriptor = open(path.c_str(), OPEN_FLAGS, 0600);
    if (descriptor < 0) {
        if (errno == ELOOP)
            return refuse(path, "a link");
        if (errno == EISDIR)
            return refuse(path, "a folder");
        return unavailable(path, "open", errno);
    }
    struct stat info{};
    if (fstat(descriptor, &info) != 0) {
        const int error = errno;
        close(descriptor);
        return unavailable(path, "inspect", error);
    }
    if (!S_ISREG(info.st_mode)) {
        close(descriptor);
        return refuse(path, kindOf(info.st_mode));
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(descriptor);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : unavailable(path, "lock", error);
    }
    _descriptor = descriptor;
    return Result::Held;
}

void FileLock::release()
{
    if (_descriptor < 0)
        return;
    // Closing the only descriptor of the open file gives the lock up.
    close(_descriptor);
    _descriptor = -1;
}

} // namespace engine::platform
