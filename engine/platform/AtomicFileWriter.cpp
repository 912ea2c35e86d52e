#include "engine/platform/AtomicFileWriter.h"

#include "engine/base/Fail.h"
#include "engine/base/StringFormat.h"
#include "engine/platform/posix/RandomSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine::platform {
namespace {
// With the dot, the six random letters and the dot before them, a temporary
// name stays within the 255 bytes a file name may have.
constexpr std::size_t MAX_NAME_IN_TEMPORARY = 200;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

constexpr const char UNIQUE_PART[] = "XXXXXX";
constexpr std::size_t UNIQUE_LENGTH = sizeof UNIQUE_PART - 1;

/// ".NAME." for a target named `name`: what every temporary name of it starts with.
std::string temporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, MAX_NAME_IN_TEMPORARY) + ".";
}

std::string temporaryPattern(const std::string& path)
{
    const std::string folder = folderOf(path);
    return folder + temporaryPrefix(path.substr(folder.size())) + UNIQUE_PART;
}

// What mkostemp draws the unique part of a name from: ASCII letters and
// digits, whatever the locale says is one.
constexpr std::string_view UNIQUE_SYMBOLS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Names are drawn until one is free; a folder this full of them is not ours to fill further.
constexpr int MAX_NAME_DRAWS = 100;

/// A temporary name of the target `path`, its unique part drawn from `random`.
std::string drawTemporaryName(const std::string& path, std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> pick(0, UNIQUE_SYMBOLS.size() - 1);
    std::string name = temporaryPattern(path);
    for (auto symbol = name.end() - UNIQUE_LENGTH; symbol != name.end(); ++symbol)
        *symbol = UNIQUE_SYMBOLS[pick(random)];
    return name;
}

/// A new temporary name of the target `path` that is a hard link to
/// `existing`; empty, with `why` telling why, when none could be made.
std::string linkToTemporaryName(const std::string& existing, const std::string& path, std::string& why)
{
    std::mt19937 random(randomSeed());
    for (int draw = 0; draw < MAX_NAME_DRAWS; ++draw) {
        std::string temporary = drawTemporaryName(path, random);
        // link() makes its new name exclusively: whatever stands there, a planted link too, is left alone.
        if (::link(existing.c_str(), temporary.c_str()) == 0)
            return temporary;
        if (errno != EEXIST) {
            why = formatString("cannot link %s beside %s: %s", existing.c_str(), path.c_str(), std::strerror(errno));
            return std::string();
        }
    }
    why = formatString("no free temporary name beside %s", path.c_str());
    return std::string();
}

/// Whether `path` already is a name of the file `existing` (a hard link, not
/// a symbolic one).
bool isNameOf(const std::string& path, const std::string& existing)
{
    struct stat atPath{};
    struct stat file{};
    return ::lstat(path.c_str(), &atPath) == 0 && ::lstat(existing.c_str(), &file) == 0 &&
           atPath.st_dev == file.st_dev && atPath.st_ino == file.st_ino;
}

/// Whether `name` is one `mkostemp` made from a pattern of the target `target`
/// (of any target when it is empty): the prefix, then UNIQUE_SYMBOLS only.
bool isTemporaryName(const std::string& name, const std::string& target)
{
    if (name.size() <= UNIQUE_LENGTH)
        return false;
    const std::string prefix = name.substr(0, name.size() - UNIQUE_LENGTH);
    const bool prefixFits = target.empty() ? prefix.size() > 2 && prefix.front() == '.' && prefix.back() == '.'
                                           : prefix == temporaryPrefix(target);
    return prefixFits && std::all_of(name.end() - UNIQUE_LENGTH, name.end(),
                                     [](char c) { return UNIQUE_SYMBOLS.find(c) != std::string_view::npos; });
}

/// Remove the entry `name` of the open folder `fd` when it is a regular file;
/// a link is looked at, never through.
bool removeRegularFile(int fd, const char* name)
{
    struct stat info{};
    return ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           ::unlinkat(fd, name, 0) == 0;
}

// The new content is in place either way; a folder that cannot be synced
// only makes the rename less certain to survive a power cut.
void syncFolderOf(const std::string& path)
{
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        ENGINE_FAIL_VOID("cannot sync the folder of %s: %s", path.c_str(), std::strerror(error));
}
} // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : _path(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::writeFile(const std::string& path, const std::string& bytes)
{
    AtomicFileWriter file(path);
    return file.open() && file.write(bytes.data(), bytes.size()) && file.commit();
}

bool AtomicFileWriter::open()
{
    discard();
    std::string pattern = temporaryPattern(_path);
    _fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (_fd < 0)
        ENGINE_FAIL(false, "cannot create a file beside %s: %s", _path.c_str(), std::strerror(errno));
    _temporaryPath = pattern;
    return true;
}

bool AtomicFileWriter::write(const void* bytes, std::size_t length)
{
    if (_fd < 0)
        return false;
    const auto* data = static_cast<const char*>(bytes);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(_fd, data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            const int error = errno;
            discard();
            ENGINE_FAIL(false, "cannot write %s: %s", _path.c_str(), std::strerror(error));
        }
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (_fd < 0)
        return false;
    const bool synced = ::fsync(_fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(_fd) == 0;
    _fd = -1;
    if (!synced || !closed) {
        const int error = synced ? errno : syncError;
        discard();
        ENGINE_FAIL(false, "cannot write %s to disk: %s", _path.c_str(), std::strerror(error));
    }
    if (std::rename(_temporaryPath.c_str(), _path.c_str()) != 0) {
        const int error = errno;
        discard();
        ENGINE_FAIL(false, "cannot replace %s: %s; it is unchanged", _path.c_str(), std::strerror(error));
    }
    _temporaryPath.clear();
    syncFolderOf(_path);
    return true;
}

bool AtomicFileWriter::replaceWithLink(const std::string& existing, const std::string& path)
{
    // NOTE: a rename between two names of one file does nothing and reports
    // success, which would leave the temporary name behind. A kill between a
    // save's backup and its commit leaves the save and the backup so.
    if (isNameOf(path, existing))
        return true;
    std::string why;
    const std::string temporary = linkToTemporaryName(existing, path, why);
    if (temporary.empty())
        ENGINE_FAIL(false, "%s; %s is unchanged", why.c_str(), path.c_str());
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ENGINE_FAIL(false, "cannot replace %s: %s; it is unchanged", path.c_str(), std::strerror(error));
    }
    syncFolderOf(path);
    return true;
}

int AtomicFileWriter::removeLeftovers(const std::string& folder, const std::string& target)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!entries) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        if (isTemporaryName(entry->d_name, target) && removeRegularFile(fd, entry->d_name))
            ++removed;
    }
    ::closedir(entries);
    return removed;
}

void AtomicFileWriter::discard()
{
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    if (!_temporaryPath.empty()) {
        ::unlink(_temporaryPath.c_str());
        _temporaryPath.clear();
    }
}

} // namespace engine::platform
