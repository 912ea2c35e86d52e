#pragma once
/// An advisory lock on one file, held while the object lives.
///
/// The lock is the kernel's (flock): it never blocks, it is released when the
/// object goes or the process ends however it ends, and two locks of one
/// process on the same file exclude each other like those of two processes.
/// The file is opened without following a link, without blocking and without
/// truncation, and used only when it is a regular file, so nothing planted at
/// its name is written through or waited on. The file stays when the lock goes:
/// removing it would let a later copy lock a new file beside a held old one.
///
/// Usage:
/// \code
/// engine::platform::FileLock lock;
/// if (lock.acquire(folder + "zorvelle.lock") == engine::platform::FileLock::Result::HeldElsewhere)
///     return 1; // another copy runs
/// \endcode

#include <string>

namespace engine::platform {

class FileLock {
public:
    enum class Result {
        Held,          ///< this object holds the lock now
        HeldElsewhere, ///< another holder has it (another process, or another object)
        Refused,       ///< a link, pipe, device or folder stands at the name (logged)
        Unavailable,   ///< the file cannot be created or locked, e.g. a read-only folder (logged)
    };

    FileLock() = default;
    /// Releases the lock.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Lock `path`, creating it (mode 0600, empty) when missing; any lock held
    /// before is released first. Never waits.
    [[nodiscard]] Result acquire(const std::string& path);

    /// Give the lock up; nothing when none is held.
    void release();

    bool isHeld() const { return _descriptor >= 0; }

private:
    int _descriptor = -1;
};

} // namespace engine::platform
