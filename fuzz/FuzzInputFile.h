#pragma once
// Targets whose code under test reads files get each input as a file in a
// temporary folder of their own, removed when the process ends.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

/// This process's folder ("/tmp/zv-fuzz-TAG-XXXXXX"); the first call's tag names it.
inline const std::string& inputFolder(const char* tag)
{
    static const std::string folder = [tag] {
        std::string pattern = std::string("/tmp/zv-fuzz-") + tag + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    // NOTE: registered after the folder's own destructor, so it runs before it.
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(folder); }) == 0;
    (void)removedAtExit;
    return folder;
}

/// The path `name` inside this process's folder.
inline std::string inputPath(const char* tag, const char* name)
{
    return inputFolder(tag) + "/" + name;
}

/// Remove everything in this process's folder, so that no input sees the
/// files an earlier one left (kept-aside copies, backups, uploads).
inline void clearFolder(const char* tag)
{
    for (const auto& entry : std::filesystem::directory_iterator(inputFolder(tag)))
        std::filesystem::remove_all(entry.path());
}

/// Write `size` bytes to `path`; aborts when that fails.
inline void writeFile(const std::string& path, const void* bytes, std::size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // An empty input may come without bytes at all.
    if (!file || (size > 0 && std::fwrite(bytes, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
}

} // namespace fuzz_support
