#include "engine/platform/FileUtilsWin32.h"

#include "engine/base/Fail.h"
#include "engine/platform/posix/Folders.h"

#include <algorithm>

namespace engine {
namespace {
std::string withForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/// The current folder when first asked, kept for the rest of the process so
/// that a later change of working folder never moves the assets.
const std::string& processDefaultRoot()
{
    static const std::string root = [] {
        std::string folder = platform::currentFolder();
        return folder.empty() ? folder : withForwardSlashes(folder) + "/";
    }();
    return root;
}
} // namespace

// Without a default folder the layer still comes up: relative names then
// resolve against whatever the working folder is, and absolute ones as ever.
// Its callers take the layer for granted.
bool FileUtilsWin32::init()
{
    _defaultRoot = processDefaultRoot();
    if (_defaultRoot.empty())
        logFailure(__PRETTY_FUNCTION__, __FILE__, __LINE__, "the current folder cannot be read; no default folder");
    return FileUtils::init();
}

std::string FileUtilsWin32::getWritablePath() const
{
    std::string name = platform::executableBaseName();
    std::string folder = platform::userDataFolder() + "/" + name;
    if (!name.empty() && platform::createDirectories(folder))
        return folder + "/";
    return platform::executableFolder();
}

bool FileUtilsWin32::fileExists(const std::string& path) const
{
    if (path.empty())
        return false;
    return platform::pathExists(isAbsolutePath(path) ? path : _defaultRoot + path);
}

std::string FileUtilsWin32::composeCandidatePath(const std::string& name, const std::string& directory,
                                                 const std::string& searchPath) const
{
    return FileUtils::composeCandidatePath(withForwardSlashes(name), withForwardSlashes(directory),
                                           withForwardSlashes(searchPath));
}

std::string FileUtilsWin32::joinIfExists(const std::string& directory, const std::string& file) const
{
    return FileUtils::joinIfExists(withForwardSlashes(directory), withForwardSlashes(file));
}

} // namespace engine
