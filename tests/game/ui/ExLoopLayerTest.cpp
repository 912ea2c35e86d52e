/*
 * Tests a background made of a grid of equal tiles that scrolls without end. Setting up a layer
 * measures one tile, fills the visible area plus two extra tiles each way and leaves the layer
 * stopped; startScroll then sets it moving. The tiles keep their places inside a batch node, and
 * scrolling moves that node, so the tests read its position to follow the motion. Other tests
 * check the drawn pixels, the passing on of colour and blend, the set-ups that must fail and the
 * destruction of a moving layer.
 */
#include "game/ui/ExLoopLayer.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/BlendFunc.h"
#include "support/GameSpriteSheetView.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TgaBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Point;
using engine::Sprite;
using engine::SpriteBatchNode;
using testing_support::Rgba;

constexpr float FRAME = 1.0f / 60.0f;

/// A loop layer set up the way a subclass does it.
class FactoryLoopLayer : public ExLoopLayer {
public:
    // The public constructor lets a test call a set-up method itself and see its result, where
    // ExLoopLayer::create would only give a null pointer.
    FactoryLoopLayer() = default;
};

class ExLoopLayerTest : public testing_support::GameSpriteSheetView {
protected:
    /// The game's background in the running `root`.
    ExLoopLayer* addBackground(float speedX, float speedY)
    {
        ExLoopLayer* layer = ExLoopLayer::create("bg.png", speedX, speedY);
        // The method returns a value, so it cannot use ASSERT_NE; callers check the pointer again
        // before they go on.
        EXPECT_NE(layer, nullptr);
        if (layer)
            root->addChild(layer);
        return layer;
    }

    static SpriteBatchNode* tilesOf(ExLoopLayer* layer)
    {
        // The batch node is taken to be the layer's first child, and the cast is unchecked: a
        // child put before it would break every test that reads tiles.
        return static_cast<SpriteBatchNode*>(layer->getChildren().at(0));
    }

    /// The tile sprites of `layer`, in the order they were laid out.
    static std::vector<Sprite*> tileSprites(ExLoopLayer* layer)
    {
        std::vector<Sprite*> tiles;
        for (engine::Node* child : tilesOf(layer)->getChildren())
            tiles.push_back(static_cast<Sprite*>(child));
        return tiles;
    }
};

TEST_F(ExLoopLayerTest, TheGridIsTwoTilesLargerThanTheVisibleArea)
{
    // Each count is the number of whole tiles that fit, plus two. For 500 × 300 points and
    // 64-point tiles, 500 ÷ 64 = 7.8 gives 7 + 2 = 9 columns and 300 ÷ 64 = 4.7 gives 4 + 2 = 6
    // rows.
    const struct {
        float width, height;
        int columns, rows;
    } cases[] = {{512, 320, 10, 7}, {320, 512, 7, 10}, {500, 300, 9, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Has to come before the layer is made, because the grid is counted from the visible area
        // during the set-up.
        view->setDesignResolutionSize(c.width, c.height, engine::GLViewProtocol::ResolutionPolicy::FIT);
        ExLoopLayer* layer = addBackground(-16, 8);
        ASSERT_NE(layer, nullptr);
        const std::vector<Sprite*> tiles = tileSprites(layer);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.columns * c.rows));
        for (int i = 0; i < c.columns; ++i) {
            for (int j = 0; j < c.rows; ++j) {
                // Tiles are laid out column by column: with 7 rows, column 2 and row 3 is tile 2 ×
                // 7 + 3 = 17.
                const Point at = tiles[static_cast<std::size_t>(i * c.rows + j)]->getPosition();
                EXPECT_EQ(at, Point(64.0f * i, 64.0f * j)) << "column " << i << ", row " << j;
            }
        }
        EXPECT_EQ(tilesOf(layer)->getPosition(), Point(0, 0));
    }
}

TEST_F(ExLoopLayerTest, TilesStandAtTheTileSizeCutToWholePoints)
{
    // The grid is counted with the tile's own size, the tiles stand a whole
    // number of points apart: 0, 10, 20 ... for a 10.5-point tile.
    const struct {
        // A height of 10.5 gives 320 ÷ 10.5 = 30.5, so 30 + 2 = 32 rows; a count based on the cut
        // step of 10 would give 34. In the same way 512 ÷ 10.5 = 48.8 gives 50 columns.
        float width, height;
        int columns, rows;
        float stepX, stepY;
    } cases[] = {{64, 10.5f, 10, 32, 64, 10}, {10.5f, 64, 50, 7, 10, 64}};
    view->setDesignResolutionSize(512, 320, engine::GLViewProtocol::ResolutionPolicy::FIT);
    // Borrowed only to have a valid texture; the tile's size comes from the rectangle given with
    // it.
    engine::Texture2D* texture = Sprite::createWithSpriteFrameName("bg.png")->getTexture();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        auto* layer = new FactoryLoopLayer();
        ASSERT_TRUE(layer->initWithSpriteFactory([&] {
            return Sprite::createWithTextureRectRotated(texture, engine::Rect(0, 0, c.width, c.height), false);
        }));
        // Hands the reference from new to the pool. The layer is never added to the scene, so
        // nothing else owns it.
        layer->autorelease();
        const std::vector<Sprite*> tiles = tileSprites(layer);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.columns * c.rows));
        for (int i = 0; i < c.columns; ++i)
            for (int j = 0; j < c.rows; ++j)
                EXPECT_EQ(tiles[static_cast<std::size_t>(i * c.rows + j)]->getPosition(),
                          Point(c.stepX * i, c.stepY * j))
                    << "column " << i << ", row " << j;
    }
}

TEST_F(ExLoopLayerTest, ANewLayerIsStoppedWithItsSpeedsAndItsBaseState)
{
    ExLoopLayer* layer = addBackground(-16, 8);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isStopped());
    EXPECT_EQ(layer->getDirectionX(), ExLoopLayer::NONE);
    EXPECT_EQ(layer->getDirectionY(), ExLoopLayer::NONE);
    EXPECT_FLOAT_EQ(layer->getSpeedX(), -16);
    EXPECT_FLOAT_EQ(layer->getSpeedY(), 8);
    EXPECT_EQ(layer->getBasePosition(), Point(0, 0));
    EXPECT_TRUE(layer->isBaseEnabled());
    // A running layer would have moved by (-16, 8) in this second.
    advance(1.0f);
    EXPECT_EQ(tilesOf(layer)->getPosition(), Point(0, 0)) << "nothing moves before startScroll";
}

TEST_F(ExLoopLayerTest, StartScrollTakesTheDirectionsFromTheSpeedsSigns)
{
    // The sign alone decides the direction. With both speeds at zero the layer counts as started,
    // although it has no direction and stays where it is.
    const struct {
        float speedX, speedY;
        int directionX, directionY;
    } cases[] = {
        {-16, 8, ExLoopLayer::TOWARDS_NEGATIVE, ExLoopLayer::TOWARDS_POSITIVE},
        {5, -3, ExLoopLayer::TOWARDS_POSITIVE, ExLoopLayer::TOWARDS_NEGATIVE},
        {0, 0, ExLoopLayer::NONE, ExLoopLayer::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speedX << ", " << c.speedY);
        ExLoopLayer* layer = addBackground(c.speedX, c.speedY);
        ASSERT_NE(layer, nullptr);
        layer->startScroll();
        EXPECT_FALSE(layer->isStopped());
        EXPECT_EQ(layer->getDirectionX(), c.directionX);
        EXPECT_EQ(layer->getDirectionY(), c.directionY);
    }
}

TEST_F(ExLoopLayerTest, EachAxisJumpsBackATileOnceItIsHalfATileOut)
{
    ExLoopLayer* layer = addBackground(-16, 8);
    ASSERT_NE(layer, nullptr);
    layer->startScroll();
    std::vector<float> jumpsX;
    std::vector<float> jumpsY;
    Point before = tilesOf(layer)->getPosition();
    // Eleven seconds take in the jumps of x at 2, 6 and 10 s and that of y at 4 s, and end before
    // y jumps again at 12 s.
    for (int frame = 1; frame <= 11 * 60; ++frame) {
        advance(FRAME);
        const Point now = tilesOf(layer)->getPosition();
        // The speed along x is negative, so x can grow only by a jump. That frame also makes its
        // usual step, which leaves 64 - 16 ÷ 60, about 63.73 points.
        if (now.x > before.x) {
            EXPECT_NEAR(now.x - before.x, 64 - 16 * FRAME, 1e-3);
            jumpsX.push_back(frame * FRAME);
        }
        // The mirror case: y grows while it scrolls, so a fall is a jump.
        if (now.y < before.y) {
            EXPECT_NEAR(before.y - now.y, 64 - 8 * FRAME, 1e-3);
            jumpsY.push_back(frame * FRAME);
        }
        // The position may pass half a tile by at most one frame's step before it jumps back, so x
        // stays within about 32.27 points.
        ASSERT_LE(std::abs(now.x), 32.0f + 16 * FRAME);
        ASSERT_LE(std::abs(now.y), 32.0f + 8 * FRAME);
        before = now;
    }
    // Half a tile (32 points) first, then a whole tile between jumps.
    const std::vector<float> expectedX{2, 6, 10};
    // At 8 points a second, half a tile takes 32 ÷ 8 = 4 s. At 16 points a second x needs 2 s,
    // then 64 ÷ 16 = 4 s for each further jump.
    const std::vector<float> expectedY{4};
    // The loop below indexes jumpsX by the expected times, so the counts must agree first.
    ASSERT_EQ(jumpsX.size(), expectedX.size());
    ASSERT_EQ(jumpsY.size(), expectedY.size());
    for (std::size_t k = 0; k < expectedX.size(); ++k)
        EXPECT_NEAR(jumpsX[k], expectedX[k], 2 * FRAME);
    EXPECT_NEAR(jumpsY[0], expectedY[0], 2 * FRAME);
}

TEST_F(ExLoopLayerTest, TheScrollingPictureNeverShowsAGap)
{
    ExLoopLayer* layer = addBackground(-16, 8);
    ASSERT_NE(layer, nullptr);
    layer->startScroll();
    // A colour taken to be absent from the picture: a pixel that still has it after drawing was
    // covered by no tile.
    const Rgba clear{255, 0, 255, 0};
    // The 21 shots run from 0 to 5 s in quarter seconds, so they include the jump of x at 2 s and
    // that of y at 4 s, where the grid is farthest from its base position.
    for (int shot = 0; shot <= 20; ++shot) {
        SCOPED_TRACE(testing::Message() << shot * 0.25f << " s");
        drawFrame(clear);
        const std::vector<Rgba> pixels = readPixels();
        std::size_t uncovered = 0;
        for (const Rgba& pixel : pixels)
            uncovered += pixel == clear;
        ASSERT_EQ(uncovered, 0u);
        advance(0.25f);
    }
}

TEST_F(ExLoopLayerTest, OpacityColourAndBlendGoToEveryTile)
{
    ExLoopLayer* layer = addBackground(-16, 8);
    ASSERT_NE(layer, nullptr);
    // Read before anything is changed: a new layer has to report the blend its tiles came with.
    const engine::BlendFunc tilesOwn = tileSprites(layer).front()->getBlendFunc();
    EXPECT_EQ(layer->getBlendFunc(), tilesOwn);

    layer->setOpacity(100);
    layer->setColor(engine::Color3B(10, 20, 30));
    layer->setBlendFunc(engine::BlendFunc::ADDITIVE);
    // Unlike the opacity, the colour set on the layer can be read back from it as well as from the
    // tiles.
    EXPECT_EQ(layer->getOpacity(), 255) << "the layer's own opacity is left alone";
    EXPECT_EQ(layer->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(layer->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    // The blend goes to the batch node as well as to each tile in it.
    EXPECT_EQ(tilesOf(layer)->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    for (const Sprite* tile : tileSprites(layer)) {
        EXPECT_EQ(tile->getOpacity(), 100);
        EXPECT_EQ(tile->getColor(), engine::Color3B(10, 20, 30));
        EXPECT_EQ(tile->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    }
}

TEST_F(ExLoopLayerTest, AnImageFileMakesTheSameGrid)
{
    testing_support::TempFolder folder;
    const std::string tile = folder.write("tile.png", testing_support::tgaBytes(64, 64));
    auto* layer = new FactoryLoopLayer();
    ASSERT_TRUE(layer->initWithFile(tile, 3, -4));
    layer->autorelease();
    // 10 columns × 7 rows, the same grid as 64-point tiles give in a 512 × 320 area.
    EXPECT_EQ(tileSprites(layer).size(), 70u);
    EXPECT_FLOAT_EQ(layer->getSpeedX(), 3);
    EXPECT_FLOAT_EQ(layer->getSpeedY(), -4);
}

TEST_F(ExLoopLayerTest, NoTileOrAnEmptyTileFailsTheSetUp)
{
    // The tile count divides the visible area by the tile's size, so a missing tile or one with a
    // zero side has to be refused before the grid is made. One zero side is enough, as the 64 × 0
    // tile shows.
    const struct {
        const char* what;
        ExLoopLayer::SpriteFactory factory;
        const char* logged;
    } cases[] = {
        {"no sprite", [] { return static_cast<Sprite*>(nullptr); }, "ExLoopLayer::measureTile: no tile sprite"},
        {"empty sprite", [] { return Sprite::create(); }, "ExLoopLayer::measureTile: the tile is 0 x 0 points"},
        {"flat sprite",
         [] {
             engine::Texture2D* texture = Sprite::createWithSpriteFrameName("bg.png")->getTexture();
             return Sprite::createWithTextureRectRotated(texture, engine::Rect(0, 0, 64, 0), false);
         },
         "ExLoopLayer::measureTile: the tile is 64 x 0 points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::LogCapture log;
        auto* layer = new FactoryLoopLayer();
        EXPECT_FALSE(layer->initWithSpriteFactory(c.factory));
        EXPECT_TRUE(log.contains(c.logged));
        // The failed layer was not given to the pool, so the test still owns the reference from
        // new and has to delete it.
        delete layer;
    }

    testing_support::LogCapture log;
    // An unknown frame name gives no layer at all, and the failure is logged under the name of
    // create.
    EXPECT_EQ(ExLoopLayer::create("no_such_frame.png", 1, 1), nullptr);
    EXPECT_TRUE(log.contains("ExLoopLayer::create"));
}

TEST_F(ExLoopLayerTest, DestroyedWhileScrollingItLeavesTheSchedulerAlone)
{
    ExLoopLayer* layer = addBackground(-16, 8);
    ASSERT_NE(layer, nullptr);
    layer->startScroll();
    // Gives up the pool's reference, so that `root` is the last owner and removeChild really
    // destroys the layer. Otherwise it would live on through the advance and the test would prove
    // nothing.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // Removed without clean-up: only the destructor can take the update away.
    root->removeChild(layer, false);
    advance(0.5f); // AddressSanitizer reports a call on the destroyed layer
}

} // namespace
