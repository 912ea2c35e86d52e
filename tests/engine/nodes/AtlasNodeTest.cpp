/*
 * Drives a bare AtlasNode with two 48 × 64 textures that differ in whether their alpha is
 * premultiplied. The fixture opens a GL context, probes its capabilities and then makes the
 * textures; makeNode builds the node under test from them. The tests check which arguments init
 * refuses, how many tiles fit, and how the texture's alpha decides the blend pair and the opacity
 * flag. That flag in turn decides whether the displayed colour is scaled by the opacity while the
 * colour as set stays unchanged.
 */
#include "engine/nodes/AtlasNode.h"

#include "TileTexture.h"

#include "engine/base/Configuration.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::makeTileTexture;

namespace {

// AtlasNode lays out no tiles itself; this is the plain node.
class PlainAtlasNode : public AtlasNode {};

class AtlasNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a context or textures.
        ASSERT_TRUE(gl.isReady());
        Configuration::getInstance()->probeGLCapabilities(engine::GLContextQueries::current());
        premultiplied = makeTileTexture(4, 2, 12, 32, true);
        straight = makeTileTexture(4, 2, 12, 32, false);
        ASSERT_TRUE(premultiplied && straight);
    }

    // Lets go of the node and the textures while the GL context still exists, because the gl
    // member is destroyed only after TearDown has returned.
    void TearDown() override
    {
        node.reset();
        premultiplied.reset();
        straight.reset();
        Configuration::destroyInstance();
    }

    // The fixture owns the node and the caller borrows it. A second call replaces the first node,
    // so a pointer from an earlier call must not be used afterwards. A failed init is reported
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    PlainAtlasNode* makeNode(Texture2D* texture, int tileWidth = 12, int tileHeight = 32, int items = 3)
    {
        node = engine::RefPtr<PlainAtlasNode>::adopt(new PlainAtlasNode());
        EXPECT_TRUE(node->initWithTexture(texture, tileWidth, tileHeight, items));
        return node.get();
    }

    // Declared before the pointers so that it is destroyed after them, even when a test leaves
    // something in them.
    testing_support::GLTestContext gl;
    engine::RefPtr<Texture2D> premultiplied;
    engine::RefPtr<Texture2D> straight;
    engine::RefPtr<PlainAtlasNode> node;
};

TEST_F(AtlasNodeTest, InitKeepsTheTileSizeAndMakesRoomForTheItems)
{
    PlainAtlasNode* atlasNode = makeNode(premultiplied.get(), 12, 32, 5);
    EXPECT_EQ(atlasNode->getItemWidth(), 12);
    EXPECT_EQ(atlasNode->getItemHeight(), 32);
    ASSERT_NE(atlasNode->getTextureAtlas(), nullptr);
    EXPECT_EQ(atlasNode->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(atlasNode->getQuadsToDraw(), 5);
    EXPECT_EQ(atlasNode->getTexture(), premultiplied.get());
    EXPECT_EQ(atlasNode->getColor(), Color3B::WHITE);
    EXPECT_EQ(atlasNode->getShaderProgram(),
              ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_TEXTURE_COLOR_NO_MVP));
}

TEST_F(AtlasNodeTest, InitRefusesWhatCannotBeCutIntoTiles)
{
    struct Case {
        const char* what;
        bool withTexture;
        int tileWidth, tileHeight, items;
    };
    // Each row breaks one argument and keeps the others valid, so a refusal can be blamed on that
    // argument. The last row is one past the largest capacity.
    const Case cases[] = {
        {"no texture", false, 12, 32, 1},
        {"zero tile width", true, 0, 32, 1},
        {"negative tile height", true, 12, -1, 1},
        {"negative item count", true, 12, 32, -1},
        {"more items than an atlas holds", true, 12, 32, TextureAtlas::MAX_CAPACITY + 1},
    };
    for (const Case& c : cases) {
        auto refused = engine::RefPtr<PlainAtlasNode>::adopt(new PlainAtlasNode());
        EXPECT_FALSE(refused->initWithTexture(c.withTexture ? premultiplied.get() : nullptr, c.tileWidth,
                                              c.tileHeight, c.items))
            << c.what;
        // A refused init must leave no half-built atlas behind.
        EXPECT_EQ(refused->getTextureAtlas(), nullptr) << c.what;
    }
}

TEST_F(AtlasNodeTest, TilesAcrossAndDownAreWholeTilesOfTheTexture)
{
    // The counts are integer divisions that drop the rest: for 10 × 30 tiles 48 / 10 = 4 and 64 /
    // 30 = 2, for 5 × 7 tiles 48 / 5 = 9 and 64 / 7 = 9. A tile of 49 × 65 exceeds the texture by
    // one pixel each way and gives 0.
    struct Case {
        int tileWidth, tileHeight, across, down;
    };
    // The texture is 48 × 64 pixels.
    const Case cases[] = {{12, 32, 4, 2}, {10, 30, 4, 2}, {48, 64, 1, 1}, {49, 65, 0, 0}, {5, 7, 9, 9}};
    for (const Case& c : cases) {
        PlainAtlasNode* atlasNode = makeNode(premultiplied.get(), c.tileWidth, c.tileHeight);
        EXPECT_EQ(atlasNode->getItemsPerRow(), c.across) << c.tileWidth << " x " << c.tileHeight;
        EXPECT_EQ(atlasNode->getItemsPerColumn(), c.down) << c.tileWidth << " x " << c.tileHeight;
    }
}

TEST_F(AtlasNodeTest, BlendPairAndOpacityModifyRGBFollowPremultipliedAlpha)
{
    PlainAtlasNode* atlasNode = makeNode(premultiplied.get());
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::PREMULTIPLIED_ALPHA);
    EXPECT_TRUE(atlasNode->isOpacityModifyRGB());

    atlasNode = makeNode(straight.get());
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::STRAIGHT_ALPHA);
    EXPECT_FALSE(atlasNode->isOpacityModifyRGB());

    // A texture swapped in decides again.
    atlasNode = makeNode(premultiplied.get());
    atlasNode->setTexture(straight.get());
    EXPECT_EQ(atlasNode->getTexture(), straight.get());
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::STRAIGHT_ALPHA);
    EXPECT_FALSE(atlasNode->isOpacityModifyRGB());
    atlasNode->setTexture(premultiplied.get());
    EXPECT_TRUE(atlasNode->isOpacityModifyRGB());

    // Null is ignored, and the texture set before stays.
    atlasNode->setTexture(nullptr);
    EXPECT_EQ(atlasNode->getTexture(), premultiplied.get());

    // A pair set by hand overrides the one chosen from the texture.
    atlasNode->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(atlasNode->getBlendFunc(), BlendFunc::ADDITIVE);
}

TEST_F(AtlasNodeTest, OpacityScalesTheColourWithIntegerDivisionWhenItModifiesRGB)
{
    PlainAtlasNode* atlasNode = makeNode(premultiplied.get());
    // The opacity comes first here, so setColor has to scale with an opacity that is already in
    // place; the next step tests the opposite order.
    atlasNode->setOpacity(128);
    atlasNode->setColor(Color3B(255, 100, 1));
    // 255 × 128 / 255 = 128, 100 × 128 / 255 = 50.19…, 1 × 128 / 255 = 0.50…
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(128, 50, 0));
    EXPECT_EQ(atlasNode->getColor(), Color3B(255, 100, 1)) << "the colour as set";

    atlasNode->setOpacity(255);
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(255, 100, 1)) << "a new opacity applies the colour again";

    atlasNode->setOpacity(51);
    atlasNode->setOpacityModifyRGB(false);
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(255, 100, 1)) << "without the flag the colour is kept";
    EXPECT_EQ(atlasNode->getColor(), Color3B(255, 100, 1));
    atlasNode->setOpacityModifyRGB(true);
    // Turning the flag on rescales the stored colour without another setColor: 255 × 51 / 255 =
    // 51, 100 × 51 / 255 = 20, and 1 × 51 / 255 is cut to 0.
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(51, 20, 0));
}

TEST_F(AtlasNodeTest, WithoutPremultipliedAlphaTheColourIsLeftAlone)
{
    PlainAtlasNode* atlasNode = makeNode(straight.get());
    atlasNode->setOpacity(100);
    atlasNode->setColor(Color3B(200, 10, 90));
    EXPECT_EQ(atlasNode->getDisplayedColor(), Color3B(200, 10, 90));
    EXPECT_EQ(atlasNode->getColor(), Color3B(200, 10, 90));
    // The opacity still reaches the displayed opacity, although it leaves the colour untouched.
    EXPECT_EQ(atlasNode->getDisplayedOpacity(), 100);
}

} // namespace
