/*
 * Finds the executable through /proc and the per-user folders through the environment, and creates
 * or tests folders. The path helpers build on executablePath, so they fall back to "./" and ""
 * when the link cannot be read.
 */
#include "engine/platform/posix/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <limits.h>

namespace engine::platform {
namespace {
std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

// A value that does not start with '/' is ignored like an unset one, so the answer does not hang
// on the current folder.
std::string xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    return homeFolder() + fallbackBelowHome;
}

bool isDirectory(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

std::string executablePath()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating null, so the string is built from the returned length.
    return std::string(buffer, static_cast<size_t>(length));
}

std::string executableFolder()
{
    std::string path = executablePath();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string executableBaseName()
{
    std::string path = executablePath();
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    // Only the last extension goes: "my.game.bin" becomes "my.game". A leading dot is kept, or
    // ".game" would turn into an empty name.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string userConfigFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", "/.config");
}

bool createDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    // The search starts at 1 so that a leading '/' does not give an empty prefix. For "/a/b/c" the
    // loop makes "/a" and "/a/b", and the code after it makes the full path.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (!isDirectory(prefix) && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    if (!isDirectory(path) && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // EEXIST is let through above because another process may create the folder in between. A
    // plain file of that name gives the same error, so this last test decides.
    return isDirectory(path);
}

std::string currentFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

bool pathExists(const std::string& path)
{
    struct stat info{};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

} // namespace engine::platform
