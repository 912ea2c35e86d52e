#pragma once
/// A test's GL context with the game's generated sprite sheet in the
/// sprite-frame cache, the way the game loads it: for tests of the game's
/// widgets, pieces and screens that look frames up by name.
///
/// Actions run on the Director's scheduler; `advance` steps it without a
/// window, so timed animations are checked frame by frame. Nodes added to
/// `root` are running (a node that is not running keeps its actions paused).
///
/// Usage:
/// \code
/// class ExSpriteTest : public testing_support::GameSpriteSheet {};
/// TEST_F(ExSpriteTest, ...) { root->addChild(ExSprite::create("gummle0.png", {})); advance(0.5f); }
/// \endcode

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

/// Point the file layer at the game's generated assets the way the game does,
/// and load its sprite sheet into the sprite-frame cache; false when the sheet
/// is missing. Needs a current GL context (a window's or `GLTestContext`'s).
[[nodiscard]] inline bool useGameAssets()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assets = std::string(ZV_BINARY_DIR) + "/assets/";
    files->setSearchPaths({assets + "Texture", assets + "Sound", assets + "Data"});
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("tp_sprites.dat");
    return cache->getSpriteFrameByName("gummle0.png") != nullptr;
}

class GameSpriteSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        engine::Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        ASSERT_TRUE(useGameAssets());
        root = engine::Node::create();
        root->retain();
        root->onEnter();
    }

    void TearDown() override
    {
        if (root) {
            root->onExit();
            root->cleanup();
            root->release();
        }
        // Sprites and textures hold GL objects of this context.
        engine::Director::getInstance()->getActionManager()->removeAllActions();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    }

    /// Runs the scheduler (actions, per-frame updates) for `seconds` in 1/60 s frames.
    static void advance(float seconds)
    {
        constexpr float FRAME = 1.0f / 60.0f;
        for (float done = 0.0f; done + FRAME / 2 < seconds; done += FRAME)
            engine::Director::getInstance()->getScheduler()->update(FRAME);
    }

    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }

    GLTestContext gl;
    /// A running node, retained for the test.
    engine::Node* root = nullptr;
};

} // namespace testing_support
