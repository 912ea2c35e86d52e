#pragma once
/// Helpers shared by the widget tests: the sprite tests' window fixture, with
/// sprite frames entered into the frame cache from textures made here and the
/// game's own generated sprite sheet.

#include "../nodes/NodesTestSupport.h"

#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <string>

namespace widgets_testing {

class WidgetsWindowFixture : public testing_support::NodesWindowFixture {
protected:
    void TearDown() override
    {
        NodesWindowFixture::TearDown();
        if (resetFileLayer)
            engine::FileUtils::destroyInstance();
    }

    /// Enter a frame `name` showing `rect` ("{{x,y},{w,h}}", points) of
    /// `texture`, stored turned by a quarter when `rotated`.
    static void addFrame(engine::Texture2D* texture, const std::string& name, const std::string& rect, bool rotated)
    {
        using engine::Value;
        const engine::ValueMap frame{{"frame", Value(rect)}, {"offset", Value("{0,0}")}, {"rotated", Value(rotated)},
                                     {"sourceSize", Value("{0,0}")}};
        const engine::ValueMap sheet{{"frames", Value(engine::ValueMap{{name, Value(frame)}})},
                                     {"metadata", Value(engine::ValueMap{{"format", Value(2)}})}};
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
    }

    /// Load the game's sheet, as the asset tools generate and encipher it.
    void loadGameSheet()
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({std::string(ZV_BINARY_DIR) + "/assets/Texture"});
        files->setAssetExtension(".dat");
        files->setAssetKey(ZV_ASSET_KEY);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_sprites.dat");
        resetFileLayer = true;
        // Nearest-neighbour, as the game draws its sheet: pixels stay exact wherever they land.
        engine::Texture2D* sheet = director->getTextureCache()->getTextureForKey("sprites.dat");
        ASSERT_NE(sheet, nullptr);
        sheet->setAliasTexParameters();
    }

    /// `frameName` drawn by a plain sprite at its own size, lower-left corner at the origin.
    std::vector<testing_support::Rgba> drawnAlone(const std::string& frameName, int width, int height)
    {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
        EXPECT_NE(sprite, nullptr) << frameName;
        if (!sprite)
            return {};
        sprite->setAnchorPoint(engine::Point(0, 0));
        drawFrame(sprite);
        std::vector<testing_support::Rgba> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(readPixel(x, y));
        return pixels;
    }

    /// The file layer was given search paths: it goes at the end.
    bool resetFileLayer = false;
};

} // namespace widgets_testing
