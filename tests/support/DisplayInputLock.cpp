/*
 * Takes an exclusive file lock for the first holder in the process, counts the holders that join
 * it, and closes the file when the last one goes.
 */
#include "support/DisplayInputLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {
namespace {

// The process's one descriptor of the lock file, locked while `holders` > 0.
int lockFile = -1;
int holders = 0;

bool takeLock()
{
    lockFile = ::open(DisplayInputLock::filePath().c_str(), O_RDWR | O_CREAT, 0666);
    if (lockFile >= 0 && flock(lockFile, LOCK_EX) == 0)
        return true;
    if (lockFile >= 0)
        close(lockFile);
    lockFile = -1;
    return false;
}

} // namespace

std::string DisplayInputLock::filePath()
{
    const char* name = std::getenv("DISPLAY");
    // With DISPLAY set to ":1" this gives "/tmp/zv-input-:1.lock".
    return "/tmp/zv-input-" + std::string(name ? name : "") + ".lock";
}

DisplayInputLock::DisplayInputLock()
{
    _held = holders > 0 || takeLock();
    if (_held)
        ++holders;
}

DisplayInputLock::~DisplayInputLock()
{
    // Closing the descriptor releases the flock; a holder that failed to lock was never counted.
    if (_held && --holders == 0) {
        close(lockFile);
        lockFile = -1;
    }
}

} // namespace testing_support
