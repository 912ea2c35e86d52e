#include "engine/platform/FileRead.h"

#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine::platform {
namespace {
constexpr size_t READ_CHUNK = 64 * 1024;

/// Fill `buffer` with `length` bytes from `fd`; a read may return fewer bytes
/// than asked for, so this loops until all have arrived or the file ends early.
bool readFully(int fd, unsigned char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::read(fd, buffer + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

/// Open `path` for reading, with `flags` besides. NOTE: O_NONBLOCK makes
/// opening a FIFO return at once, where it would wait for a writer for ever;
/// for the regular files that are then read it changes nothing.
int openWithoutWaiting(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

/// Why the file open as `fd` cannot be read whole, "" when it can: only a
/// regular file with something in it, within the cap, can. `info` receives its status.
std::string wholeFileProblemOf(int fd, struct stat& info)
{
    if (fstat(fd, &info) != 0)
        return std::string("it cannot be queried: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return std::string("it is ") + kindOf(info.st_mode);
    if (info.st_size == 0)
        return "it is empty";
    if (static_cast<unsigned long long>(info.st_size) > MAX_WHOLE_FILE_SIZE)
        return "it is " + std::to_string(info.st_size) + " bytes, over " + std::to_string(MAX_WHOLE_FILE_SIZE);
    return std::string();
}

/// Null, with `problem` set to `line` (the file and why it was not read).
unsigned char* notRead(std::string& problem, std::string line)
{
    problem = std::move(line);
    return nullptr;
}

unsigned char* readOpenFile(int fd, const std::string& path, size_t* size, std::string& problem)
{
    struct stat info{};
    const std::string refusal = wholeFileProblemOf(fd, info);
    if (!refusal.empty())
        return notRead(problem, formatString("refused '%s': %s", path.c_str(), refusal.c_str()));
    const auto length = static_cast<size_t>(info.st_size);
    auto* buffer = static_cast<unsigned char*>(std::malloc(length));
    if (!buffer)
        return notRead(problem, formatString("out of memory for '%s' (%zu bytes)", path.c_str(), length));
    if (!readFully(fd, buffer, length)) {
        std::free(buffer);
        return notRead(problem, formatString("cannot read '%s' to its end (%zu bytes)", path.c_str(), length));
    }
    *size = length;
    return buffer;
}

/// Read `fd` to its end into `bytes`, but never more than `maxSize` + 1 bytes:
/// the file may have grown since `fstat`.
OwnFileStatus readCapped(int fd, const std::string& path, size_t maxSize, std::string& bytes)
{
    char chunk[READ_CHUNK];
    while (bytes.size() <= maxSize) {
        ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, maxSize + 1 - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ENGINE_FAIL(OwnFileStatus::FAILED, "cannot read '%s': %s", path.c_str(), std::strerror(errno));
        if (got == 0)
            return OwnFileStatus::OK;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ENGINE_FAIL(OwnFileStatus::TOO_LARGE, "refused '%s': it grew over %zu bytes", path.c_str(), maxSize);
}

OwnFileStatus readOwnOpenFile(int fd, const std::string& path, size_t maxSize, std::string& bytes)
{
    struct stat info{};
    if (fstat(fd, &info) != 0)
        ENGINE_FAIL(OwnFileStatus::FAILED, "cannot query '%s': %s", path.c_str(), std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        ENGINE_FAIL(OwnFileStatus::REFUSED, "refused '%s': it is %s", path.c_str(), kindOf(info.st_mode));
    if (static_cast<unsigned long long>(info.st_size) > maxSize)
        ENGINE_FAIL(OwnFileStatus::TOO_LARGE, "refused '%s': %lld bytes, over %zu", path.c_str(),
                    static_cast<long long>(info.st_size), maxSize);
    bytes.reserve(static_cast<size_t>(info.st_size));
    return readCapped(fd, path, maxSize, bytes);
}
} // namespace

unsigned char* readWholeFile(const std::string& path, size_t* size, std::string& problem)
{
    *size = 0;
    problem.clear();
    const int fd = openWithoutWaiting(path, 0);
    if (fd < 0)
        return isMissing(errno) ? nullptr
                                : notRead(problem, formatString("cannot open '%s': %s", path.c_str(), std::strerror(errno)));
    unsigned char* buffer = readOpenFile(fd, path, size, problem);
    ::close(fd);
    return buffer;
}

std::string wholeFileProblem(const std::string& path)
{
    const int fd = openWithoutWaiting(path, 0);
    if (fd < 0)
        return isMissing(errno) ? "it is missing" : std::string("it cannot be opened: ") + std::strerror(errno);
    struct stat info{};
    const std::string problem = wholeFileProblemOf(fd, info);
    ::close(fd);
    return problem;
}

OwnFileStatus readOwnFile(const std::string& path, size_t maxSize, std::string& bytes)
{
    bytes.clear();
    const int fd = openWithoutWaiting(path, O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return OwnFileStatus::MISSING;
        if (errno == ELOOP)
            ENGINE_FAIL(OwnFileStatus::REFUSED, "refused '%s': it is a symbolic link", path.c_str());
        ENGINE_FAIL(OwnFileStatus::FAILED, "cannot open '%s': %s", path.c_str(), std::strerror(errno));
    }
    OwnFileStatus status = readOwnOpenFile(fd, path, maxSize, bytes);
    ::close(fd);
    if (status != OwnFileStatus::OK)
        bytes.clear();
    return status;
}

} // namespace engine::platform
