#include "engine/platform/FileRead.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::platform {
namespace {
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

/// The size of the regular file open as `fd`, or -1 (logged) when it is not one
/// that can be read whole.
long long readableSize(int fd, const std::string& path)
{
    struct stat info{};
    if (fstat(fd, &info) != 0) {
        log("readWholeFile: cannot query '%s': %s", path.c_str(), std::strerror(errno));
        return -1;
    }
    if (S_ISDIR(info.st_mode)) {
        log("readWholeFile: '%s' is a folder", path.c_str());
        return -1;
    }
    if (static_cast<unsigned long long>(info.st_size) > MAX_WHOLE_FILE_SIZE) {
        log("readWholeFile: '%s' is larger than %zu bytes", path.c_str(), MAX_WHOLE_FILE_SIZE);
        return -1;
    }
    return info.st_size;
}

unsigned char* readOpenFile(int fd, const std::string& path, size_t* size)
{
    long long length = readableSize(fd, path);
    if (length <= 0)
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (!buffer) {
        log("readWholeFile: out of memory for '%s' (%lld bytes)", path.c_str(), length);
        return nullptr;
    }
    if (!readFully(fd, buffer, static_cast<size_t>(length))) {
        log("readWholeFile: cannot read '%s' to its end", path.c_str());
        std::free(buffer);
        return nullptr;
    }
    *size = static_cast<size_t>(length);
    return buffer;
}
} // namespace

unsigned char* readWholeFile(const std::string& path, size_t* size)
{
    *size = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    unsigned char* buffer = readOpenFile(fd, path, size);
    ::close(fd);
    return buffer;
}

} // namespace engine::platform
