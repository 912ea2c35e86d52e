/*
 * Checks what a sprite frame stores and how it holds its texture. The first group gives frames a
 * texture object directly and follows its reference count, to show that every frame takes one
 * reference and gives it back. The last test uses frames that know only a file name and get their
 * texture from the texture cache when asked.
 */
#include "engine/nodes/SpriteFrame.h"

#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include "SpriteSheetFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Owns one texture for each test, so every expected reference count includes the fixture's own
// reference.
class SpriteFrameTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Drops the pool's references, then the textures' last ones.
        Director::getInstance()->release();
        texture->release();
    }

    // Left without pixels, since these tests only compare the pointer and count references.
    Texture2D* texture = new Texture2D();
};

TEST_F(SpriteFrameTest, PixelValuesAreStoredAndShownInPoints)
{
    SpriteFrame* frame =
        SpriteFrame::createWithTextureInPixels(texture, Rect(2, 4, 30, 20), true, Point(-1, 3), Size(40, 24));
    EXPECT_TRUE(frame->getRectInPixels().isNearlyEqual(Rect(2, 4, 30, 20)));
    EXPECT_TRUE(frame->isRotated());
    EXPECT_EQ(frame->getOffsetInPixels(), Point(-1, 3));
    EXPECT_EQ(frame->getUntrimmedSizeInPixels(), Size(40, 24));
    // Content scale factor 1: points are pixels.
    EXPECT_TRUE(frame->getRect().isNearlyEqual(Rect(2, 4, 30, 20)));
    EXPECT_EQ(frame->getOffset(), Point(-1, 3));
    EXPECT_EQ(frame->getUntrimmedSize(), Size(40, 24));
    EXPECT_EQ(frame->getTexture(), texture);
    // One reference belongs to the fixture and one to the frame.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
}

TEST_F(SpriteFrameTest, AFrameInPointsIsWholeAndUpright)
{
    // Only a rectangle is given, so the rest is derived: no rotation, no offset, and an untrimmed
    // size equal to the rectangle's 16 by 12.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(8, 0, 16, 12));
    EXPECT_TRUE(frame->getRectInPixels().isNearlyEqual(Rect(8, 0, 16, 12)));
    EXPECT_FALSE(frame->isRotated());
    EXPECT_EQ(frame->getOffsetInPixels(), Point());
    EXPECT_EQ(frame->getUntrimmedSizeInPixels(), Size(16, 12));
}

TEST_F(SpriteFrameTest, ReleasingTheFrameReleasesItsTexture)
{
    // Made with new instead of a create function, so the release below drops the last reference
    // and destroys the frame at once, without waiting for a pool.
    auto* frame = new SpriteFrame();
    ASSERT_TRUE(frame->initWithTextureInPixels(texture, Rect(0, 0, 1, 1), false, Point(), Size(1, 1)));
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    frame->release();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(SpriteFrameTest, AFrameWithoutTextureOrFileNameHasNoTexture)
{
    SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(nullptr, Rect(0, 0, 1, 1), false, Point(), Size());
    EXPECT_EQ(frame->getTexture(), nullptr);
}

TEST_F(SpriteFrameTest, ACloneCopiesTheValuesAndSharesTheTexture)
{
    SpriteFrame* frame =
        SpriteFrame::createWithTextureInPixels(texture, Rect(2, 4, 30, 20), true, Point(-1, 3), Size(40, 24));
    SpriteFrame* copy = frame->clone();
    ASSERT_NE(copy, frame);
    EXPECT_EQ(copy->getTexture(), texture);
    // The fixture, the frame and its clone hold one reference each.
    EXPECT_EQ(texture->getReferenceCount(), 3u);
    EXPECT_TRUE(copy->getRectInPixels().isNearlyEqual(frame->getRectInPixels()));
    EXPECT_TRUE(copy->isRotated());
    EXPECT_EQ(copy->getOffsetInPixels(), frame->getOffsetInPixels());
    EXPECT_EQ(copy->getUntrimmedSizeInPixels(), frame->getUntrimmedSizeInPixels());
    EXPECT_EQ(copy->getTextureFilename(), "");
}

using SpriteFrameFileTest = sheet_testing::SpriteSheetFixture;

TEST_F(SpriteFrameFileTest, AFileNameFrameAsksTheTextureCacheEachTime)
{
    writeImage("art.png");
    auto* frame = new SpriteFrame();
    ASSERT_TRUE(frame->initWithTextureFileName("art.png", Rect(0, 0, 2, 2), false, Point(), Size(2, 2)));
    Texture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, Director::getInstance()->getTextureCache()->getTextureForKey(folder.file("art.png")));
    // Asking for the texture must not make the frame an owner, unlike a frame that was given a
    // texture object.
    EXPECT_EQ(texture->getReferenceCount(), 1u); // kept by the cache only

    SpriteFrame* copy = frame->clone();
    // The clone carries the file name over and so finds the same cached texture on its own.
    EXPECT_EQ(copy->getTextureFilename(), "art.png");
    EXPECT_EQ(copy->getTexture(), texture);
    frame->release();

    auto* missing = new SpriteFrame();
    // Initialising succeeds even though the file does not exist, because nothing is loaded yet.
    // The failure shows only as a null texture when it is asked for.
    ASSERT_TRUE(missing->initWithTextureFileName("absent.png", Rect(), false, Point(), Size()));
    EXPECT_EQ(missing->getTexture(), nullptr);
    missing->release();
}

} // namespace
