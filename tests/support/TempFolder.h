#pragma once

#include <string>

namespace testing_support {

/// A fresh folder under /tmp, removed with its contents when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// Path of the folder, without a trailing '/'.
    const std::string& path() const { return _path; }

    /// Path of `name` inside the folder.
    std::string file(const std::string& name) const { return _path + "/" + name; }

    /// Write `bytes` to `name` inside the folder (parents created); returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

    /// The bytes of `name` inside the folder ("" when missing).
    std::string read(const std::string& name) const;

private:
    std::string _path;
};

} // namespace testing_support
