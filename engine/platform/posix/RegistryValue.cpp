/*
 * Keeps registry-style keys as folders below one root and each value as a file in its key's
 * folder. Queries and writes check the key path and the value name before they build a file path
 * from them. The root is the override when one is set, and otherwise lies in the user's
 * configuration folder.
 */
#include "engine/platform/posix/RegistryValue.h"

#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/FileRead.h"
#include "engine/platform/posix/Folders.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace engine::platform {
namespace {
// Guards rootOverride, which registryRoot reads and setRegistryRoot replaces.
std::mutex rootMutex;
std::string rootOverride;

// Key and value names come from our own code, but a component that could leave
// the store ("..", ".") or an empty one is refused all the same.
bool toRelativePath(const std::string& keyPath, std::string& relative)
{
    relative.clear();
    std::stringstream parts(keyPath);
    std::string part;
    // Splits at backslashes and skips empty parts: the key Software\\Game gives "/Software/Game",
    // with one backslash or two. A path of nothing but backslashes leaves `relative` empty and is
    // refused at the end.
    while (std::getline(parts, part, '\\')) {
        if (part.empty())
            continue;
        if (part == "." || part == ".." || part.find('/') != std::string::npos)
            return false;
        relative += "/" + part;
    }
    return !relative.empty();
}

// Both separators are refused, so a value is always a file directly in its key's folder.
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
    std::string bytes;
    // `size` is handed on as the read limit, and the copy into `buffer` below relies on it: it has
    // no bound of its own.
    switch (readOwnFile(folder + "/" + name, size, bytes)) {
    case OwnFileStatus::OK:
        break;
    case OwnFileStatus::MISSING:
        return RegistryStatus::NotFound;
    case OwnFileStatus::TOO_LARGE:
        return RegistryStatus::TooLarge;
    case OwnFileStatus::REFUSED:
    case OwnFileStatus::FAILED:
        return RegistryStatus::Error;
    }
    std::copy(bytes.begin(), bytes.end(), buffer);
    // No terminator is added here, so the caller must go by `length`. It stays 0 on every failure.
    length = bytes.size();
    return RegistryStatus::Ok;
}

bool registrySetString(const std::string& keyPath, const std::string& name, const std::string& text)
{
    std::string folder;
    if (!keyFolder(keyPath, folder) || !isValidValueName(name))
        return false;
    // The terminating null is stored with the text: "abc" becomes a file of 4 bytes, and a later
    // query reports a length of 4.
    return AtomicFileWriter::writeFile(folder + "/" + name, std::string(text.c_str(), text.size() + 1));
}

int registryRemoveLeftovers()
{
    const std::string root = registryRoot();
    // The root is cleaned on its own because the iterator below yields only what lies beneath it.
    int removed = AtomicFileWriter::removeLeftovers(root);
    // With an error_code the walk reports trouble without throwing: a root that cannot be opened
    // skips the loop, and a failed step ends it with the count so far.
    std::error_code error;
    // The iterator does not enter linked folders: only the store's own are cleaned.
    for (std::filesystem::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_directory(error) && !entry->is_symlink(error))
            removed += AtomicFileWriter::removeLeftovers(entry->path().string());
    }
    return removed;
}

} // namespace engine::platform
