#pragma once
/// The file layer set up to decipher ".dat" files with a test's own key.

#include "engine/platform/FileUtils.h"

#include <string>

namespace testing_support {

/// Give the file layer the extension ".dat" and `key`; false when there is no file layer.
inline bool useAssetKey(const char* key)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files)
        return false;
    files->setAssetExtension(".dat");
    files->setAssetKey(key);
    return true;
}

/// `bytes` XORed with the repeating 8-character `key`, as the assets are enciphered.
inline std::string encipherWithKey(std::string bytes, const char* key)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % 8]);
    return bytes;
}

} // namespace testing_support
