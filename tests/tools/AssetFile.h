#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

/// The bytes of a generated asset (assets/FOLDER/NAME of the build), deciphered
/// with the build's asset key; "" when the file is missing.
inline std::string readAsset(const std::string& folder, const std::string& name)
{
    std::ifstream in(std::string(ZV_BINARY_DIR) + "/assets/" + folder + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = ZV_ASSET_KEY;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    return bytes;
}

} // namespace testing_support
