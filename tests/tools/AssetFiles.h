// The generated assets as the game sees them: read from the build's asset
// folder and deciphered with the build's asset key.
#pragma once

#include <string>

namespace asset_files {

/// The asset key the build was configured with (from its CMake cache).
std::string buildKey();
/// `bytes` XORed with the repeating `key`.
std::string xorWithKey(const std::string& bytes, const std::string& key);
/// The raw bytes of a file ("" when missing).
std::string readFile(const std::string& path);
/// The deciphered bytes of assets/FOLDER/NAME ("" when missing).
std::string readAsset(const std::string& folder, const std::string& name);
/// Width and height from a PNG's header; false when `bytes` is no PNG.
bool pngSize(const std::string& bytes, int& width, int& height);
/// Path of a tool program in the build folder, e.g. "tools/stages/zv_stages".
std::string toolPath(const std::string& relative);

} // namespace asset_files
