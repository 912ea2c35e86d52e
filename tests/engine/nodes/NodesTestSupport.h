#pragma once
/// Helpers shared by the sprite tests: a real window attached to a fresh
/// Director (so nodes see a window size and a renderer), textures made from
/// pixels, one frame drawn without a buffer swap, and pixels read back.

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/Image.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/Texture2D.h"

#include "support/DirectorViewFixture.h"
#include "support/PixelReader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace testing_support {

/// A window of WIDTH × HEIGHT points attached to a fresh Director, purged at the end.
class NodesWindowFixture : public DirectorViewFixture {
protected:
    static constexpr float WIDTH = 256.0f;
    static constexpr float HEIGHT = 256.0f;

    NodesWindowFixture() : DirectorViewFixture("nodes test", WIDTH, HEIGHT) {}

    void SetUp() override
    {
        DirectorViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        renderer = director->getRenderer();
        ASSERT_NE(renderer, nullptr);
    }

    void TearDown() override
    {
        for (engine::Texture2D* texture : textures)
            texture->release();
        textures.clear();
        DirectorViewFixture::TearDown();
    }

    /// A texture of `width` × `height` RGBA8888 pixels (row 0 is the texture's
    /// top), kept until the end of the test.
    engine::Texture2D* makeTexture(int width, int height, const std::vector<Rgba>& pixels, bool premultiplied = false)
    {
        auto* image = new engine::Image();
        const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
        EXPECT_TRUE(image->initWithRawData(bytes, ssize_t(pixels.size() * 4), width, height, 8, premultiplied));
        auto* texture = new engine::Texture2D();
        EXPECT_TRUE(texture->initWithImage(image));
        texture->setAliasTexParameters();
        image->release();
        textures.push_back(texture);
        return texture;
    }

    /// One colour all over.
    engine::Texture2D* makeFilledTexture(int width, int height, Rgba color, bool premultiplied = false)
    {
        return makeTexture(width, height, std::vector<Rgba>(std::size_t(width * height), color), premultiplied);
    }

    /// Clear, visit `root` and render, leaving the picture in the back buffer.
    void drawFrame(engine::Node* root)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine::Mat4 identity;
        engine::mat4Identity(&identity);
        root->visit(renderer, identity, false);
        renderer->render();
    }

    /// The back buffer's pixel at (x, y) from the bottom left.
    static Rgba readPixel(int x, int y) { return PixelReader::at(x, y); }

    engine::CommandRenderer* renderer = nullptr;
    std::vector<engine::Texture2D*> textures;
};

} // namespace testing_support
