/*
 * Checks that a sprite batch keeps three things in step: its flat list of descendants, the atlas
 * index held by each sprite, and the quads in the texture atlas. Every test starts from an empty
 * batch on a 16 by 16 red texture, and most add sprites whose x position follows from their tag,
 * so that a quad can be traced back to its sprite. The z order tests draw a frame before they read
 * the order. Others cover atlas growth, removal, pixels on screen and sprites that outlive the
 * batch. The last two write quads directly, without adding an ordinary child for each.
 */
#include "engine/nodes/SpriteBatchNode.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureAtlas.h"

#include "NodesTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::Rgba;

namespace {

const Rgba RED = {255, 0, 0, 255};

// Each test gets a fresh texture and batch from SetUp. The raw pointers own nothing that the
// fixture releases itself, so a test that clears the autorelease pool must not use the batch
// afterwards.
class SpriteBatchNodeTest : public testing_support::NodesWindowFixture {
protected:
    void SetUp() override
    {
        NodesWindowFixture::SetUp();
        texture = makeFilledTexture(16, 16, RED);
        batch = SpriteBatchNode::createWithTexture(texture, 0);
        // A fatal failure here makes the framework skip the test body, so the tests use the batch
        // without checking it for null.
        ASSERT_NE(batch, nullptr);
    }

    /// A sprite added under `parent`, named by its tag.
    Sprite* addSprite(Node* parent, int tag, int z = 0)
    {
        Sprite* sprite = Sprite::createWithTexture(texture);
        // The tag decides the x position: tag 2 stands at x = 20, and with a 16 pixel wide texture
        // centred there its left edge is 20 - 8 = 12. The quadLeft checks rely on this, as long as
        // the sprite sits directly under an unmoved batch.
        sprite->setPosition(Point(10.0f * tag, 20));
        parent->addChildWithZOrderAndTag(sprite, z, tag);
        return sprite;
    }

    /// Tags in atlas order, after checking that each descendant's index is its place.
    std::vector<int> atlasOrder() const
    {
        std::vector<int> tags;
        const std::vector<Sprite*>& descendants = batch->getDescendants();
        for (std::size_t i = 0; i < descendants.size(); ++i) {
            EXPECT_EQ(descendants[i]->getAtlasIndex(), int(i));
            tags.push_back(descendants[i]->getTag());
        }
        // The quad count must equal the number of descendants, or a quad left behind by a removed
        // sprite would go unnoticed.
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), int(descendants.size()));
        return tags;
    }

    /// The left edge of atlas quad `index`, which tells whose quad it is.
    float quadLeft(int index) const { return batch->getTextureAtlas()->getQuads()[index].bottomLeft.position.x; }

    Texture2D* texture = nullptr;
    SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatchNodeTest, CreationNeedsATexture)
{
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr, 0), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), SpriteBatchNode::DEFAULT_CAPACITY);
    EXPECT_EQ(batch->getTexture(), texture);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::STRAIGHT_ALPHA);
    EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = -1>");
}

TEST_F(SpriteBatchNodeTest, AtlasGrowsByAThird)
{
    // The capacities fit (capacity + 1) * 4 / 3 in whole numbers: 30 * 4 / 3 = 40, 41 * 4 / 3 = 54
    // and 55 * 4 / 3 = 73. Each later row holds one sprite more than the previous capacity, so it
    // forces exactly one growth.
    const struct {
        int sprites;
        int capacity;
    } steps[] = {{29, 29}, {30, 40}, {41, 54}, {55, 73}};
    // The count carries over from row to row, so the second row adds just the thirtieth sprite
    // instead of starting again.
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.sprites)
            addSprite(batch, added++);
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), step.capacity) << step.sprites << " sprites";
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 55);
}

TEST_F(SpriteBatchNodeTest, ChildrenBelowZeroComeBeforeTheirParent)
{
    Sprite* parent = addSprite(batch, 1);
    addSprite(parent, 2, 1);
    // The child with z -1 is added last yet must come first, which shows that the sign of z, not
    // the order of adding, puts it before its parent.
    addSprite(parent, 3, -1);
    drawFrame(batch);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{3, 1, 2}));
}

TEST_F(SpriteBatchNodeTest, SiblingsSortByZThenArrival)
{
    addSprite(batch, 1);
    Sprite* second = addSprite(batch, 2);
    addSprite(batch, 3);
    drawFrame(batch);
    // Only the z value changes here. The new order is read after the next frame is drawn.
    second->setLocalZOrder(-1);
    drawFrame(batch);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{2, 1, 3}));
    // Back to z 0, it arrives after the siblings already there.
    second->setLocalZOrder(0);
    drawFrame(batch);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{1, 3, 2}));
    // The quads moved with their sprites: each sprite's quad shows where it is.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(quadLeft(index), 10.0f * batch->getDescendants()[std::size_t(index)]->getTag() - 8);
}

TEST_F(SpriteBatchNodeTest, ReindexingKeepsTheOrderOfArrival)
{
    Sprite* first = addSprite(batch, 1);
    // Sorting breaks ties by this stamp, so a draw that handed out new ones could change the order
    // of siblings with equal z.
    const int stamp = first->getOrderOfArrival();
    drawFrame(batch);
    EXPECT_EQ(first->getOrderOfArrival(), stamp);
}

TEST_F(SpriteBatchNodeTest, ReorderWithTheSameZChangesNothing)
{
    Sprite* sprite = addSprite(batch, 1, 5);
    drawFrame(batch);
    const int stamp = sprite->getOrderOfArrival();
    // The sprite already has z 5, so the call must leave even its stamp alone. Moving it to 6
    // below must give it a new one.
    batch->reorderChild(sprite, 5);
    EXPECT_EQ(sprite->getOrderOfArrival(), stamp);
    batch->reorderChild(sprite, 6);
    EXPECT_NE(sprite->getOrderOfArrival(), stamp);
    EXPECT_EQ(sprite->getLocalZOrder(), 6);
}

TEST_F(SpriteBatchNodeTest, RemovingReindexesTheRest)
{
    Sprite* first = addSprite(batch, 1);
    addSprite(batch, 2);
    addSprite(batch, 3);
    drawFrame(batch);
    // Holds the sprite alive past its removal, so that its batch pointer can still be read at the
    // end.
    RefPtr<Sprite> keep(first);
    batch->removeChild(first, true);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{2, 3}));
    // Sprites 2 and 3 have moved down to quads 0 and 1 without another draw, with left edges at 20
    // - 8 = 12 and 30 - 8 = 22.
    EXPECT_EQ(quadLeft(0), 12.0f);
    EXPECT_EQ(quadLeft(1), 22.0f);
    EXPECT_EQ(first->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteTakesItsChildrenAlong)
{
    Sprite* parent = addSprite(batch, 1);
    addSprite(parent, 2);
    addSprite(batch, 3);
    batch->removeChild(parent, true);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{3}));
}

TEST_F(SpriteBatchNodeTest, RemoveAllEmptiesTheAtlas)
{
    Sprite* sprite = addSprite(batch, 1);
    RefPtr<Sprite> keep(sprite);
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, OnlySpritesAreTaken)
{
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}

TEST_F(SpriteBatchNodeTest, EmptyBatchQueuesNothing)
{
    RenderStats::resetDrawStats();
    drawFrame(batch);
    EXPECT_EQ(renderer->getDrawCallCount(), 0u);
}

TEST_F(SpriteBatchNodeTest, DrawsEverySpriteWithOneCall)
{
    // Tag 5 puts the centre at (50, 20), hence the range from 42 to 58. The child's position
    // counts from the parent's lower left corner, (42, 12), so (40, 8) puts its centre at (82,
    // 20).
    Sprite* parent = addSprite(batch, 5); // [42, 58) × [12, 28) in the batch
    Sprite* child = addSprite(parent, 4);
    child->setPosition(Point(40, 8));     // [74, 90) × [12, 28) in the batch
    batch->setPosition(Point(10, 30));
    drawFrame(batch);
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    EXPECT_EQ(readPixel(55, 45).r, 255); // parent: [52, 68) × [42, 58)
    EXPECT_EQ(readPixel(85, 45).r, 255); // child: [84, 100) × [42, 58)
    // x = 75 falls in the gap between the sprites, which ends at 84, and y = 40 lies just under
    // their lower edge at 42. Both would be red if the batch's own offset were applied wrongly.
    EXPECT_EQ(readPixel(75, 45).r, 0);
    EXPECT_EQ(readPixel(55, 40).r, 0);
}

TEST_F(SpriteBatchNodeTest, SpritesOutlivingTheBatchBecomeFree)
{
    Sprite* sprite = addSprite(batch, 1);
    RefPtr<Sprite> keep(sprite);
    // The pool held the batch's only reference.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The batch is gone once the pool is cleared, so the pointer is reset to keep it from
    // dangling.
    batch = nullptr;
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
}

} // namespace

namespace {

TEST_F(SpriteBatchNodeTest, OneStampWritesManyQuadsAndGrowsTheAtlas)
{
    Sprite* stamp = Sprite::createWithTexture(texture);
    for (int i = 0; i < 30; ++i) {
        stamp->setPosition(Point(10.0f * i, 20));
        batch->insertQuadFromSprite(stamp, i);
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
    // The stamp moves 10 units per step, so quads 0 and 29 lie 29 * 10 = 290 apart. Had the quads
    // shared the stamp's last position, the two edges would be equal.
    EXPECT_EQ(quadLeft(0) + 290.0f, quadLeft(29)) << "each quad where the stamp stood";
    EXPECT_EQ(stamp->getBatchNode(), batch);
    EXPECT_TRUE(batch->getChildren().empty()) << "the stamp is no child";

    // Index 45 needs 46 places, more than the current 40, and the quads between 30 and 44 were
    // never written. The test asks only for enough room, not for an exact capacity.
    batch->insertQuadFromSprite(stamp, 45);
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 46) << "room up to the index asked for";
}

TEST_F(SpriteBatchNodeTest, ASpriteAddedWithoutAQuadStandsForAnExistingOne)
{
    Sprite* stamp = Sprite::createWithTexture(texture);
    for (int i = 0; i < 3; ++i)
        batch->insertQuadFromSprite(stamp, i);
    Sprite* first = Sprite::createWithTexture(texture);
    Sprite* third = Sprite::createWithTexture(texture);
    // Both sprites are tied to the batch before they are given quads, because addSpriteWithoutQuad
    // stands for a quad that is already there and adds none.
    first->setBatchNode(batch);
    third->setBatchNode(batch);
    // The higher quad index goes in first, so the check on the first descendant proves that the
    // list is ordered by index rather than by insertion.
    batch->addSpriteWithoutQuad(third, 2, 7);
    batch->addSpriteWithoutQuad(first, 0, 5);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3) << "no quad added";
    ASSERT_EQ(batch->getDescendants().size(), 2u);
    EXPECT_EQ(batch->getDescendants()[0], first) << "kept in quad order";
    EXPECT_EQ(third->getAtlasIndex(), 2);
    EXPECT_EQ(batch->getChildByTag(7), third);

    third->setPosition(Point(100, 50));
    // Draws directly, with a null renderer, since only the quad written to the atlas matters here.
    // Quad 2 must then match the quad of the sprite that was moved.
    batch->draw(nullptr, Mat4(), false);
    EXPECT_EQ(quadLeft(2), third->getQuad().bottomLeft.position.x) << "moving the sprite moves its quad";
}

} // namespace
