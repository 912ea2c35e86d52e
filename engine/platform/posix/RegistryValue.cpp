#include "engine/platform/posix/RegistryValue.h"

#include "engine/platform/posix/Folders.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace engine::platform {
namespace {
std::mutex rootMutex;
std::string rootOverride;

// Key and value names come from our own code, but a component that could leave
// the store ("..", ".") or an empty one is refused all the same.
bool toRelativePath(const std::string& keyPath, std::string& relative)
{
    relative.clear();
    std::stringstream parts(keyPath);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        if (part.empty())
            continue;
        if (part == "." || part == ".." || part.find('/') != std::string::npos)
            return false;
        relative += "/" + part;
    }
    return !relative.empty();
}

bool isValidValueName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos;
}

bool keyFolder(const std::string& keyPath, std::string& folder)
{
    std::string relative;
    if (!toRelativePath(keyPath, relative))
        return false;
    folder = registryRoot() + relative;
    return true;
}
} // namespace

std::string registryRoot()
{
    std::lock_guard<std::mutex> lock(rootMutex);
    if (!rootOverride.empty())
        return rootOverride;
    return userConfigFolder() + "/" + executableBaseName() + "/registry";
}

void setRegistryRoot(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(rootMutex);
    rootOverride = folder;
}

bool registryCreateKey(const std::string& keyPath)
{
    std::string folder;
    return keyFolder(keyPath, folder) && createDirectories(folder);
}

RegistryStatus registryQueryValue(const std::string& keyPath, const std::string& name,
                                  char* buffer, size_t size, size_t& length)
{
    length = 0;
    std::string folder;
    if (!keyFolder(keyPath, folder) || !isValidValueName(name))
        return RegistryStatus::Error;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    if (!file)
        return RegistryStatus::NotFound;
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return RegistryStatus::Error;
    if (bytes.size() > size)
        return RegistryStatus::TooLarge;
    std::copy(bytes.begin(), bytes.end(), buffer);
    length = bytes.size();
    return RegistryStatus::Ok;
}

bool registrySetString(const std::string& keyPath, const std::string& name, const std::string& text)
{
    std::string folder;
    if (!keyFolder(keyPath, folder) || !isValidValueName(name))
        return false;
    std::string path = folder + "/" + name;
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));
        if (!file.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace engine::platform
