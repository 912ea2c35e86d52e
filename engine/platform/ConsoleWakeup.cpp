/*
 * Turns wake-ups into bytes in a pipe; their number means nothing, as drain discards them all at
 * once.
 */
#include "engine/platform/ConsoleWakeup.h"

#include "engine/base/Fail.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

ConsoleWakeup::~ConsoleWakeup()
{
    for (int fd : _fds)
        if (fd >= 0)
            ::close(fd);
}

bool ConsoleWakeup::init()
{
    if (::pipe2(_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        // Leaves the destructor nothing to close.
        _fds[0] = _fds[1] = -1;
        ENGINE_FAIL(false, "cannot make the pipe: %s", std::strerror(errno));
    }
    return true;
}

void ConsoleWakeup::wake() const
{
    const char byte = 1;
    // EAGAIN means the pipe is full of wake-ups already; nothing is lost.
    while (::write(_fds[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void ConsoleWakeup::drain() const
{
    char bytes[64];
    while (true) {
        ssize_t got = ::read(_fds[0], bytes, sizeof bytes);
        // Reads until the pipe is empty; the non-blocking read then fails with EAGAIN and ends the
        // loop.
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace engine
