#pragma once
/// The file layer's one concrete class: the default root, existence tests and
/// the writable folder, on top of the platform layer's folder calls.

#include "engine/platform/FileUtils.h"

namespace engine {

class FileUtilsWin32 : public FileUtils {
public:
    /// The per-user data folder named after the executable (created when
    /// missing), else the executable's own folder; always ends in "/".
    std::string getWritablePath() const override;

    /// False for "", else whether the file or folder exists; a relative path is
    /// taken below the default root.
    bool fileExists(const std::string& path) const override;

    /// Sets the default root (computed once per process from the current
    /// folder), then the base lists; true. When the current folder cannot be
    /// read there is no default root, and that is logged.
    [[nodiscard]] bool init() override;

    /// As the base, after turning every "\" into "/" in all three texts.
    std::string composeCandidatePath(const std::string& name, const std::string& directory,
                                     const std::string& searchPath) const override;

    /// As the base, after turning every "\" into "/" in both texts.
    std::string joinIfExists(const std::string& directory, const std::string& file) const override;

private:
    friend class FileUtils; // makes the singleton
    FileUtilsWin32() = default;
};

} // namespace engine
