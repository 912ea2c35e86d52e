#pragma once
/// Where the process lives and where it may write.

#include <string>

namespace engine::platform {

/// Full path of the running executable ("" when it cannot be read).
std::string executablePath();

/// Folder of the running executable, with a trailing '/'.
std::string executableFolder();

/// File name of the executable without its extension (folders are never touched).
std::string executableBaseName();

/// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share (no trailing '/').
std::string userDataFolder();

/// The per-user configuration folder: $XDG_CONFIG_HOME, else ~/.config (no trailing '/').
std::string userConfigFolder();

/// Create `path` and its missing parents; true when the folder exists afterwards.
bool createDirectories(const std::string& path);

/// The process's current folder, without a trailing '/' ("" when it cannot be read).
std::string currentFolder();

/// Whether `path` names an existing file or folder.
bool pathExists(const std::string& path);

} // namespace engine::platform
