#pragma once
/// A real GL context and a fresh temporary folder that the file layer
/// searches, for tests that load textures and files the test writes.
///
/// TearDown releases the Director (and with it the texture cache and the
/// autorelease pool) while GL is still there, then the file layer and the
/// configuration. Fixtures that add singletons of their own drop them first
/// and then call this TearDown.
///
/// Usage:
/// \code
/// class FontTest : public testing_support::FileFolderFixture {};
/// TEST_F(FontTest, Loads) { folder.write("page.tga", bytes); ... }
/// \endcode

#include "engine/base/Configuration.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLContextQueries.h"

#include "support/GLTestContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace testing_support {

class FileFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        // Textures check their size against the driver's limits.
        engine::Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        files = engine::FileUtils::getInstance();
        files->setSearchPaths({folder.path()});
    }

    void TearDown() override
    {
        engine::Director::getInstance()->release();
        engine::FileUtils::destroyInstance();
        engine::Configuration::destroyInstance();
    }

    GLTestContext gl;
    TempFolder folder;
    engine::FileUtils* files = nullptr;
};

} // namespace testing_support
