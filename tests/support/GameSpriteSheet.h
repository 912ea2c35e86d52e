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

#include "engine/base/Configuration.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/GLContextQueries.h"
#include "support/GLTestContext.h"
#include "support/GameAssets.h"

#include <gtest/gtest.h>

namespace testing_support {

class GameSpriteSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        engine::Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        ASSERT_TRUE(loadGameSpriteSheet());
        root = createRunningRoot();
    }

    void TearDown() override
    {
        releaseRunningRoot(root);
        // Sprites and textures hold GL objects of this context.
        releaseGameObjects();
    }

    /// Runs the scheduler (actions, per-frame updates) for `seconds` in 1/60 s frames.
    static void advance(float seconds) { advanceFrames(seconds); }

    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }

    GLTestContext gl;
    /// A running node, retained for the test.
    engine::Node* root = nullptr;
};

} // namespace testing_support
