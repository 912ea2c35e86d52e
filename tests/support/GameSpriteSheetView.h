#pragma once
/// The Director's 512 × 320 test window (the game's design size), with the
/// game's sprite sheet loaded in its context: for game widget tests that need
/// the Director's visible size or read back what the widgets draw.
///
/// Like `GameSpriteSheet`, nodes added to `root` are running and `advance`
/// steps the scheduler without the Director's clock.
///
/// Usage:
/// \code
/// class ExLoopLayerTest : public testing_support::GameSpriteSheetView {};
/// TEST_F(ExLoopLayerTest, ...) { root->addChild(layer); advance(1.0f); drawFrame(); readPixels(); }
/// \endcode

#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewProtocol.h"
#include "engine/render/CommandRenderer.h"
#include "support/DirectorViewFixture.h"
#include "support/PixelReader.h"
#include "support/GameAssets.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace testing_support {

class GameSpriteSheetView : public DirectorViewFixture {
protected:
    static constexpr int PIXELS_WIDE = static_cast<int>(WIDTH);
    static constexpr int PIXELS_HIGH = static_cast<int>(HEIGHT);

    void SetUp() override
    {
        DirectorViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        view->setDesignResolutionSize(WIDTH, HEIGHT, engine::GLViewProtocol::ResolutionPolicy::FIT);
        ASSERT_TRUE(loadGameSpriteSheet());
        root = createRunningRoot();
    }

    void TearDown() override
    {
        releaseRunningRoot(root);
        // Sprites and textures hold GL objects of the window's context.
        if (view)
            releaseGameObjects();
        DirectorViewFixture::TearDown();
    }

    static void advance(float seconds) { advanceFrames(seconds); }

    /// Clear to `clear`, visit `root` and render, leaving the picture in the back buffer.
    void drawFrame(Rgba clear = {0, 0, 0, 0}) const
    {
        glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine::Mat4 identity;
        engine::mat4Identity(&identity);
        root->visit(engine::Director::getInstance()->getRenderer(), identity, false);
        engine::Director::getInstance()->getRenderer()->render();
    }

    /// The back buffer, row by row from the bottom left, PIXELS_WIDE × PIXELS_HIGH pixels.
    static std::vector<Rgba> readPixels() { return PixelReader::rectangle(0, 0, PIXELS_WIDE, PIXELS_HIGH); }

    /// A running node, retained for the test.
    engine::Node* root = nullptr;
};

} // namespace testing_support
