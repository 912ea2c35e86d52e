/*
 * Checks what a sprite computes for itself and what it puts on the screen. Free sprites are tested
 * by reading their quad, or by drawing them or an ancestor with `drawFrame` and reading pixels
 * back. Batched sprites are put under a `SpriteBatchNode` and tested mainly through the quads in
 * the batch's atlas, which follow a move only once the batch is drawn. Expected positions are
 * worked out by hand from the default anchor at the centre, so a 16 × 16 sprite reaches 8 units to
 * each side of its position.
 */
#include "engine/nodes/Sprite.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureCache.h"

#include "NodesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using testing_support::Rgba;

namespace {

// `BLACK` has alpha 0 because it is compared with `readPixel` results as they come, so it stands
// for a pixel nothing was drawn on. The other colours are compared after `opaque` has set the
// alpha to 255.
const Rgba RED = {255, 0, 0, 255};
const Rgba BLUE = {0, 0, 255, 255};
const Rgba BLACK = {0, 0, 0, 0};
const Rgba WHITE = {255, 255, 255, 255};

// Compares exactly and leaves z out. That works because the tests choose positions and sizes that
// floats hold without rounding.
bool samePosition(const Vertex3F& a, float x, float y)
{
    return a.x == x && a.y == y;
}

// Exact comparison is possible here because the test divides by 256, a power of two, so the
// fractions are not rounded.
void expectTexCoord(const TexCoord& actual, const TexCoord& expected, const char* corner)
{
    EXPECT_EQ(actual.u, expected.u) << corner;
    EXPECT_EQ(actual.v, expected.v) << corner;
}

/// The RGB of a pixel: the window's alpha channel is not what is checked.
Rgba opaque(Rgba pixel)
{
    pixel.a = 255;
    return pixel;
}

class SpriteTest : public testing_support::NodesWindowFixture {};

TEST_F(SpriteTest, TextureInitialisersSetRectContentAndQuad)
{
    Texture2D* texture = makeFilledTexture(32, 16, RED);
    struct Case {
        const char* name;
        Sprite* sprite;
        Rect rect;
    };
    const Case cases[] = {
        {"whole texture", Sprite::createWithTexture(texture), Rect(0, 0, 32, 16)},
        {"rectangle", Sprite::createWithTextureRectRotated(texture, Rect(8, 4, 8, 12), false), Rect(8, 4, 8, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->getTexture(), texture);
        EXPECT_EQ(c.sprite->getTextureRect().size, c.rect.size);
        EXPECT_EQ(c.sprite->getContentSize(), c.rect.size);
        EXPECT_EQ(c.sprite->getAnchorPoint(), Point(0.5f, 0.5f));
        EXPECT_EQ(c.sprite->getBatchNode(), nullptr);
        EXPECT_EQ(c.sprite->getAtlasIndex(), -1);
        const TexturedQuad& quad = c.sprite->getQuad();
        // The quad is local to the sprite: it starts at (0, 0) even for the rectangle that starts
        // at (8, 4) in the texture, and ends at the rectangle's size, (8, 12).
        EXPECT_TRUE(samePosition(quad.bottomLeft.position, 0, 0));
        EXPECT_TRUE(samePosition(quad.topRight.position, c.rect.size.width, c.rect.size.height));
        EXPECT_EQ(quad.topLeft.color, Color4B(255, 255, 255, 255));
    }
}

TEST_F(SpriteTest, BlendPairFollowsPremultipliedAlpha)
{
    struct Case {
        bool premultiplied;
        BlendFunc blend;
        bool opacityModifiesRGB;
    };
    // Premultiplied texels already carry their alpha in RGB, so the vertex colour has to be scaled
    // by the opacity as well for a fade to look right. That is why the blend function and the
    // opacity flag change together.
    for (const Case& c : {Case{true, BlendFunc::PREMULTIPLIED_ALPHA, true}, Case{false, BlendFunc::STRAIGHT_ALPHA, false}}) {
        SCOPED_TRACE(c.premultiplied);
        Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(2, 2, RED, c.premultiplied));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getBlendFunc(), c.blend);
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.opacityModifiesRGB);
    }
}

TEST_F(SpriteTest, TextureCoordinatesPlainAndRotated)
{
    Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(256, 256, RED));
    ASSERT_NE(sprite, nullptr);
    struct Case {
        bool rotated;
        TexCoord bottomLeft, bottomRight, topLeft, topRight;
    };
    const float l = 10 / 256.0f;
    // The rectangle starts at (10, 20) and is 30 × 40. Plain, it spans x 10 to 40 and y 20 to 60,
    // with v growing downwards, so the bottom corners have the larger v. Rotated, the region in
    // the texture is 40 wide and 30 high, x 10 to 50 and y 20 to 50, and the sprite's upward
    // direction runs to the right in the texture: its bottom left is at (10, 20), its top left at
    // (50, 20).
    const Case cases[] = {
        {false, {l, 60 / 256.0f}, {40 / 256.0f, 60 / 256.0f}, {l, 20 / 256.0f}, {40 / 256.0f, 20 / 256.0f}},
        {true, {l, 20 / 256.0f}, {l, 50 / 256.0f}, {50 / 256.0f, 20 / 256.0f}, {50 / 256.0f, 50 / 256.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotated);
        sprite->setTextureRectRotated(Rect(10, 20, 30, 40), c.rotated, Size(30, 40));
        const TexturedQuad& quad = sprite->getQuad();
        expectTexCoord(quad.bottomLeft.texCoord, c.bottomLeft, "bottom left");
        expectTexCoord(quad.bottomRight.texCoord, c.bottomRight, "bottom right");
        expectTexCoord(quad.topLeft.texCoord, c.topLeft, "top left");
        expectTexCoord(quad.topRight.texCoord, c.topRight, "top right");
        EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
    }
}

TEST_F(SpriteTest, UntrimmedSizeCentresTheQuad)
{
    Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(64, 64, RED));
    ASSERT_NE(sprite, nullptr);
    // The 20 × 30 rectangle is centred in 32 × 32: (32 - 20) / 2 = 6 and (32 - 30) / 2 = 1. The
    // quad then runs from (6, 1) to (6 + 20, 1 + 30) = (26, 31).
    sprite->setTextureRectRotated(Rect(0, 0, 20, 30), false, Size(32, 32));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    EXPECT_EQ(sprite->getOffsetPosition(), Point(6, 1));
    EXPECT_TRUE(samePosition(sprite->getQuad().bottomLeft.position, 6, 1));
    EXPECT_TRUE(samePosition(sprite->getQuad().topRight.position, 26, 31));
}

TEST_F(SpriteTest, VertexColourIsColourTimesOpacityWhenModified)
{
    Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(2, 2, RED));
    ASSERT_NE(sprite, nullptr);
    sprite->setColor(Color3B(200, 100, 51));
    sprite->setOpacity(128);
    struct Case {
        bool modify;
        Color4B color;
    };
    // 200 × 128 / 255 = 100.39, 100 × … = 50.19, 51 × … = 25.6: truncated.
    for (const Case& c : {Case{true, Color4B(100, 50, 25, 128)}, Case{false, Color4B(200, 100, 51, 128)}}) {
        SCOPED_TRACE(c.modify);
        // Colour and opacity are set once, before the loop, so the switch alone must rebuild the
        // vertex colours, and from the unscaled colour: going from true to false has to bring back
        // 200, not keep 100.
        sprite->setOpacityModifyRGB(c.modify);
        const TexturedQuad& quad = sprite->getQuad();
        for (const TexturedVertex* vertex : {&quad.topLeft, &quad.bottomLeft, &quad.topRight, &quad.bottomRight})
            EXPECT_EQ(vertex->color, c.color);
    }
}

TEST_F(SpriteTest, DrawsItsTextureRectangleAtItsPosition)
{
    // Left half red, right half blue; the sprite shows only the blue half.
    std::vector<Rgba> pixels;
    // Each row is the same, so the result does not depend on which way up the image is stored.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            pixels.push_back(x < 8 ? RED : BLUE);
    }
    Sprite* sprite = Sprite::createWithTextureRectRotated(makeTexture(16, 16, pixels), Rect(8, 0, 8, 16), false);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Point(100, 60)); // covers [96, 104) × [52, 68)
    RenderStats::resetDrawStats();
    drawFrame(sprite);

    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    // The samples lie just inside two opposite corners and just outside three edges. Were the
    // whole texture drawn, it would cover [92, 108) and the pixel at x = 95 would not be black.
    EXPECT_EQ(opaque(readPixel(97, 53)), BLUE);
    EXPECT_EQ(opaque(readPixel(103, 67)), BLUE);
    EXPECT_EQ(readPixel(95, 60), BLACK);
    EXPECT_EQ(readPixel(104, 60), BLACK);
    EXPECT_EQ(readPixel(100, 68), BLACK);
}

TEST_F(SpriteTest, SpriteOutsideTheWindowQueuesNothingUntilItMoves)
{
    Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(16, 16, RED));
    ASSERT_NE(sprite, nullptr);
    // With a half width of 8 the left edge is at WIDTH + 12, so no part of the sprite is in the
    // window.
    sprite->setPosition(Point(WIDTH + 20, 100));
    drawFrame(sprite);
    EXPECT_FALSE(sprite->isInsideBounds());
    EXPECT_EQ(renderer->getDrawCallCount(), 0u);

    // An unchanged transform keeps the last result.
    drawFrame(sprite);
    EXPECT_FALSE(sprite->isInsideBounds());

    // Now it spans WIDTH - 12 to WIDTH + 4. Being partly visible is enough to be drawn, and the
    // pixel at WIDTH - 2 lies in the visible part.
    sprite->setPosition(Point(WIDTH - 4, 100));
    drawFrame(sprite);
    EXPECT_TRUE(sprite->isInsideBounds());
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    EXPECT_EQ(opaque(readPixel(int(WIDTH) - 2, 100)), RED);
}

// One way to change a tree that has been standing still. `change` gets all three nodes and uses
// those it needs; the pixels tell whether the next frame shows the result.
struct StillFrameCase {
    const char* name;
    std::function<void(Node* grandparent, Node* parent, Sprite* sprite)> change;
    int x, y;    ///< a pixel the sprite covers afterwards
    Rgba color;  ///< and its colour there
    int oldX, oldY; ///< a pixel it covered before, black afterwards; -1: not checked
};

TEST_F(SpriteTest, AChangeAfterAFrameWhereNothingMovedIsDrawn)
{
    // Left half white, right half blue; at (100, 60) the sprite covers [92, 108) × [52, 68).
    std::vector<Rgba> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            pixels.push_back(x < 8 ? WHITE : BLUE);
    }
    Texture2D* texture = makeTexture(16, 16, pixels);
    // Each pixel is picked to lie in a known half. Moving by 50 puts the sprite on [142, 158),
    // with white up to 150, so x = 145 is white. Scaling the grandparent by 2 puts the centre at
    // (200, 120) and the white half on [184, 200), so x = 190 is white. The narrower rectangle
    // covers [96, 104) only, which turns x = 97 blue and uncovers x = 93. The tint is read on the
    // white half, where white times red gives red; blue would give black.
    const StillFrameCase cases[] = {
        {"the parent moves", [](Node*, Node* parent, Sprite*) { parent->setPosition(Point(50, 0)); }, 145, 60, WHITE,
         95, 60},
        {"the grandparent moves", [](Node* grandparent, Node*, Sprite*) { grandparent->setPosition(Point(0, 100)); },
         95, 160, WHITE, 95, 60},
        {"the grandparent scales", [](Node* grandparent, Node*, Sprite*) { grandparent->setScale(2); }, 190, 120,
         WHITE, 95, 60},
        {"the parent takes a matrix",
         [](Node*, Node* parent, Sprite*) {
             Mat4 moved;
             mat4Identity(&moved);
             // Element 12 is the x translation of a column-major matrix, so this has the same
             // effect as moving the parent to (50, 0).
             moved.m[12] = 50;
             parent->setNodeToParentTransform(moved);
         },
         145, 60, WHITE, 95, 60},
        {"the sprite is tinted", [](Node*, Node*, Sprite* sprite) { sprite->setColor(Color3B(255, 0, 0)); }, 95, 60,
         RED, -1, -1},
        {"the sprite shows another rectangle",
         [](Node*, Node*, Sprite* sprite) { sprite->setTextureRect(Rect(8, 0, 8, 16)); }, 97, 60, BLUE, 93, 60},
    };
    for (const StillFrameCase& c : cases) {
        // Each case gets a fresh tree, so that changes do not add up; only the texture is shared.
        Node* grandparent = Node::create();
        Node* parent = Node::create();
        Sprite* sprite = Sprite::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        grandparent->addChild(parent);
        parent->addChild(sprite);
        sprite->setPosition(Point(100, 60));
        drawFrame(grandparent);
        // The second frame lets anything kept from an unchanged frame take effect. The change that
        // follows must still get through, even when it is made on an ancestor and not on the
        // sprite.
        drawFrame(grandparent); // nothing moved since the first
        ASSERT_EQ(opaque(readPixel(95, 60)), WHITE) << c.name;
        c.change(grandparent, parent, sprite);
        drawFrame(grandparent);
        EXPECT_EQ(opaque(readPixel(c.x, c.y)), c.color) << c.name;
        if (c.oldX >= 0) {
            EXPECT_EQ(readPixel(c.oldX, c.oldY), BLACK) << c.name;
        }
    }
}

TEST_F(SpriteTest, CullingFollowsTheDesignSize)
{
    Sprite* sprite = Sprite::createWithTexture(makeFilledTexture(16, 16, RED));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Point(WIDTH + 20, 100));
    drawFrame(sprite);
    ASSERT_FALSE(sprite->isInsideBounds());

    // The sprite did not move, but the window now reaches it.
    view->setDesignResolutionSize(2 * WIDTH, 2 * HEIGHT, GLViewProtocol::ResolutionPolicy::INDEPENDENT);
    // The design area now reaches 2 * WIDTH, and the sprite spans WIDTH + 12 to WIDTH + 28. A
    // result kept for as long as the transform is unchanged would still say it is outside, so the
    // design size has to count as well.
    drawFrame(sprite);
    EXPECT_TRUE(sprite->isInsideBounds());
}

TEST_F(SpriteTest, SpritesWithoutATextureShareTheWhiteTexture)
{
    Sprite* first = Sprite::create();
    Sprite* second = Sprite::createWithTexture(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Fetched by key, so that both sprites are compared with the cache's own entry and not merely
    // with each other.
    Texture2D* white = director->getTextureCache()->getTextureForKey(Sprite::WHITE_TEXTURE_KEY);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(second->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_EQ(first->getBlendFunc(), BlendFunc::STRAIGHT_ALPHA);

    // Sized by hand, it draws a white rectangle.
    first->setTextureRect(Rect(0, 0, 2, 2));
    // The 2 × 2 rectangle becomes 16 × 16 and covers [32, 48) in both directions, with the sampled
    // pixel (40, 40) in its middle.
    first->setScale(8);
    first->setPosition(Point(40, 40));
    drawFrame(first);
    EXPECT_EQ(opaque(readPixel(40, 40)), (Rgba{255, 255, 255, 255}));
}

// A missing file or frame gives no sprite at all, unlike `createWithTexture(nullptr)`, which falls
// back to the white texture.
TEST_F(SpriteTest, MissingFileOrFrameGivesNull)
{
    EXPECT_EQ(Sprite::createWithFile("no such image.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
}

TEST_F(SpriteTest, TrimmedFrameIsPlacedByItsOffset)
{
    Texture2D* texture = makeFilledTexture(64, 64, RED);
    SpriteFrame* frame =
        SpriteFrame::createWithTextureInPixels(texture, Rect(0, 0, 20, 30), false, Point(4, -2), Size(32, 32));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    // The centring offset, (6, 1), plus the frame's own offset, (4, -2), gives (10, -1).
    EXPECT_EQ(sprite->getOffsetPosition(), Point(10, -1));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // The frame read back must carry the frame's own offset again, (4, -2), and not the combined
    // (10, -1).
    SpriteFrame* shown = sprite->getSpriteFrame();
    EXPECT_EQ(shown->getRect().size, Size(20, 30));
    EXPECT_EQ(shown->getOffset(), Point(4, -2));
    EXPECT_EQ(shown->getUntrimmedSize(), Size(32, 32));

    // Same texture but another rectangle: that is enough for the frame to count as no longer
    // displayed.
    sprite->setTextureRect(Rect(0, 0, 8, 8));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
}

TEST_F(SpriteTest, FrameAliasesForwardToTheFrameOperations)
{
    Texture2D* texture = makeFilledTexture(64, 64, RED);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(8, 8, 16, 24));
    // The sprite starts out with the whole texture, so only the alias call can make the frame the
    // displayed one.
    Sprite* sprite = Sprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->setSpriteFrameAlias(frame);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    for (SpriteFrame* shown : {sprite->getSpriteFrameAlias(), sprite->getSpriteFrameAlias2()}) {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getRect().origin, Point(8, 8));
        EXPECT_EQ(shown->getRect().size, Size(16, 24));
    }
}

TEST_F(SpriteTest, FrameOfASheetIsDrawnWhereThePositionSays)
{
    // A 32 × 32 sheet: red left half, blue right half; the frame is the blue half.
    std::vector<Rgba> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            pixels.push_back(x < 16 ? RED : BLUE);
    }
    // The frame's origin, x = 16, may only choose the texels. If it also moved the quad, the
    // sprite would start at 166 instead of 150.
    SpriteFrame* frame = SpriteFrame::createWithTexture(makeTexture(32, 32, pixels), Rect(16, 0, 16, 32));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(150, 20)); // covers [150, 166) × [20, 52)
    drawFrame(sprite);
    EXPECT_EQ(opaque(readPixel(150, 20)), BLUE);
    EXPECT_EQ(opaque(readPixel(165, 51)), BLUE);
    EXPECT_EQ(readPixel(149, 30), BLACK);
    EXPECT_EQ(readPixel(166, 30), BLACK);
    EXPECT_EQ(readPixel(158, 52), BLACK);
}

TEST_F(SpriteTest, DescriptionNamesTagAndTexture)
{
    Texture2D* texture = makeFilledTexture(2, 2, RED);
    Sprite* sprite = Sprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->setTag(7);
    // GL hands out the texture name at run time, so the expected text is built from it.
    EXPECT_EQ(sprite->getDescription(), "<Sprite | Tag = 7, TextureID = " + std::to_string(texture->getName()) + ">");
}

// ---- batched sprites --------------------------------------------------------

class BatchedSpriteTest : public SpriteTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the texture and the batch are made with what it
        // prepares.
        SpriteTest::SetUp();
        texture = makeFilledTexture(16, 16, RED);
        batch = SpriteBatchNode::createWithTexture(texture, 0);
        ASSERT_NE(batch, nullptr);
    }

    // `parent` is the batch or a sprite already in it. The sprite uses the batch's own texture,
    // because one atlas texture serves the whole batch. The caller gets a plain pointer and must
    // take a reference of its own to keep the sprite after its removal.
    Sprite* addSprite(Node* parent, int z = 0)
    {
        Sprite* sprite = Sprite::createWithTexture(texture);
        parent->addChildWithZOrder(sprite, z);
        return sprite;
    }

    // The sprite must be in the batch: outside it the atlas index is -1, which is no valid
    // position in the array. The result refers to the atlas's own storage, so read it at once
    // instead of holding it while the batch changes.
    const TexturedQuad& atlasQuad(const Sprite* sprite) const
    {
        return batch->getTextureAtlas()->getQuads()[sprite->getAtlasIndex()];
    }

    Texture2D* texture = nullptr;
    SpriteBatchNode* batch = nullptr;
};

TEST_F(BatchedSpriteTest, QuadFollowsEveryMove)
{
    Sprite* sprite = addSprite(batch);
    struct Case {
        const char* name;
        void (*move)(Sprite*);
        float left, bottom;
    };
    // The moves add up on one sprite, so their order matters. At (50, 40) the centre anchor puts
    // the corner at (42, 32); ignoring the anchor puts it at (50, 40). The anchor is then set to
    // (0, 0) before the scale, so that the corner stays in place while the sprite doubles.
    const Case cases[] = {
        {"position", [](Sprite* s) { s->setPosition(Point(50, 40)); }, 42, 32},
        {"ignore anchor", [](Sprite* s) { s->setIgnoreAnchorPointForPosition(true); }, 50, 40},
        {"anchor", [](Sprite* s) { s->setAnchorPoint(Point(0, 0)); }, 50, 40},
        {"scale", [](Sprite* s) { s->setScale(2); }, 50, 40},
        {"position z", [](Sprite* s) { s->setPosition3D(Vec3{50, 40, 3}); }, 50, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.move(sprite);
        // A move only marks the sprite; drawing the batch writes the new quad to the atlas and
        // clears the mark.
        EXPECT_TRUE(sprite->isDirty());
        drawFrame(batch);
        EXPECT_FALSE(sprite->isDirty());
        EXPECT_TRUE(samePosition(atlasQuad(sprite).bottomLeft.position, c.left, c.bottom));
    }
    // The loop compares x and y only, so the depth from the last case is checked here. The size is
    // 16 × 2 = 32 after the scale.
    EXPECT_EQ(atlasQuad(sprite).bottomLeft.position.z, 3.0f);
    EXPECT_TRUE(samePosition(atlasQuad(sprite).topRight.position, 50 + 32, 40 + 32));
}

TEST_F(BatchedSpriteTest, ChildOfAMovedSpriteFollowsIt)
{
    Sprite* parent = addSprite(batch);
    Sprite* child = addSprite(parent);
    parent->setPosition(Point(100, 100));
    drawFrame(batch);
    // The child's centre sits at the parent's lower-left corner, (92, 92).
    EXPECT_TRUE(samePosition(atlasQuad(child).bottomLeft.position, 84, 84));
    parent->setPosition(Point(110, 100));
    // The child itself was not touched, so the parent's move has to mark it, and at once rather
    // than at the next draw.
    EXPECT_TRUE(child->isDirty());
    drawFrame(batch);
    EXPECT_TRUE(samePosition(atlasQuad(child).bottomLeft.position, 94, 84));
}

TEST_F(BatchedSpriteTest, SpriteUnderAnInvisibleSpriteGetsAZeroQuad)
{
    Sprite* parent = addSprite(batch);
    Sprite* child = addSprite(parent);
    parent->setPosition(Point(100, 100));
    parent->setVisible(false);
    drawFrame(batch);
    EXPECT_TRUE(child->isShouldBeHidden());
    // Hidden sprites still have a place in the atlas, so a collapsed quad is what keeps them off
    // the screen. Were they shown, the top right corners would be at (108, 108) and (100, 100).
    for (const TexturedQuad* quad : {&atlasQuad(parent), &atlasQuad(child)})
        EXPECT_TRUE(samePosition(quad->topRight.position, 0, 0));
}

TEST_F(BatchedSpriteTest, SetTextureIsIgnoredWhileBatched)
{
    Sprite* sprite = addSprite(batch);
    sprite->setTexture(makeFilledTexture(2, 2, BLUE));
    EXPECT_EQ(sprite->getTexture(), texture);
}

TEST_F(BatchedSpriteTest, ColourChangeRewritesTheAtlasQuad)
{
    Sprite* sprite = addSprite(batch);
    drawFrame(batch);
    sprite->setColor(Color3B(10, 20, 30));
    // Read without another draw: unlike a move, a colour change on a sprite that has been drawn
    // goes straight to the atlas.
    EXPECT_EQ(atlasQuad(sprite).topLeft.color, Color4B(10, 20, 30, 255));
}

TEST_F(BatchedSpriteTest, BatchedSpriteTakesOnlySprites)
{
    Sprite* sprite = addSprite(batch);
    // A plain node has no quad to put in the atlas, so it is refused, and the batch still lists
    // the sprite as its only descendant.
    sprite->addChild(Node::create());
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getDescendants().size(), 1u);
}

TEST_F(BatchedSpriteTest, LeavingTheBatchRestoresLocalPositions)
{
    Sprite* sprite = addSprite(batch);
    sprite->setPosition(Point(50, 40));
    drawFrame(batch);
    // The batch would otherwise hold the last lasting reference, and the sprite could be freed by
    // the removal before the checks below.
    RefPtr<Sprite> keep(sprite);
    batch->removeChild(sprite, true);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), -1);
    // In the atlas this corner was at (42, 32). A sprite on its own needs local positions again,
    // or its place would be counted twice when it is drawn.
    EXPECT_TRUE(samePosition(sprite->getQuad().bottomLeft.position, 0, 0));
}

TEST_F(BatchedSpriteTest, DescriptionNamesTheAtlasTexture)
{
    Sprite* sprite = addSprite(batch);
    sprite->setTag(3);
    EXPECT_EQ(sprite->getDescription(), "<Sprite | Tag = 3, TextureID = " + std::to_string(texture->getName()) + ">");
}

} // namespace
