#pragma once
// Sprite sheets and their textures written into a temporary folder that the
// file layer searches, with a real GL context so that textures can be made.

#include "engine/base/Configuration.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"

#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sheet_testing {

using testing_support::LogCapture;

/// A 2 x 2 uncompressed 32-bit TGA; images are told apart by content, so any
/// file name will do.
inline std::string tinyImage()
{
    std::string bytes(18, '\0');
    bytes[2] = 2;  // true colour
    bytes[12] = 2; // width
    bytes[14] = 2; // height
    bytes[16] = 32;
    bytes[17] = 8; // alpha bits
    return bytes + std::string(16, '\xff');
}

class SpriteSheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        // Textures check their size against the driver's limits.
        engine::Configuration::getInstance()->probeGLCapabilities();
        files = engine::FileUtils::getInstance();
        files->setSearchPaths({folder.path()});
    }

    void TearDown() override
    {
        engine::SpriteFrameCache::destroyInstance();
        // Takes the texture cache and the autorelease pool with it, while GL is still there.
        engine::Director::getInstance()->release();
        engine::FileUtils::destroyInstance();
        engine::Configuration::destroyInstance();
    }

    /// Write `sheet` as a property list to `name` in the folder.
    void writeSheet(const std::string& name, const engine::ValueMap& sheet) const
    {
        folder.write(name, "");
        ASSERT_TRUE(files->writeDictionaryToFile(sheet, folder.file(name)));
    }

    /// Write a loadable texture to `name` in the folder.
    void writeImage(const std::string& name) const { folder.write(name, tinyImage()); }

    testing_support::GLTestContext gl;
    testing_support::TempFolder folder;
    engine::FileUtils* files = nullptr;
};

} // namespace sheet_testing
