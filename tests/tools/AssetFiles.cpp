/*
 * Recovers generated assets by XORing their stored bytes with the key found in the build's CMake
 * cache. readAsset joins these steps and looks the key up again on each call. A missing file comes
 * through as an empty string, not an error.
 */
#include "AssetFiles.h"

#include <fstream>
#include <iterator>

namespace asset_files {

std::string buildKey()
{
    std::ifstream cache(std::string(ZV_BINARY_DIR) + "/CMakeCache.txt");
    const std::string prefix = "ZV_ASSET_KEY:STRING=";
    std::string line;
    while (std::getline(cache, line))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "";
}

std::string xorWithKey(const std::string& bytes, const std::string& key)
{
    std::string out = bytes;
    // The empty-key test avoids a modulo by zero and returns the bytes unchanged.
    for (size_t i = 0; i < out.size() && !key.empty(); ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readAsset(const std::string& folder, const std::string& name)
{
    return xorWithKey(readFile(std::string(ZV_BINARY_DIR) + "/assets/" + folder + "/" + name), buildKey());
}

bool pngSize(const std::string& bytes, int& width, int& height)
{
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // The 24 bytes end with the height: signature at 0, chunk length at 8, IHDR at 12, width at
    // 16, height at 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        // Without the unsigned casts, bytes from 0x80 up could sign-extend and spoil the higher
        // bits.
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16)
            | (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    width = static_cast<int>(be32(16));
    height = static_cast<int>(be32(20));
    return true;
}

std::string toolPath(const std::string& relative)
{
    return std::string(ZV_BINARY_DIR) + "/" + relative;
}

} // namespace asset_files
