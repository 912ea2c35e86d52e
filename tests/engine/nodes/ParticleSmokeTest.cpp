/*
 * Checks a smoke emitter by its default parameters, by decoding its built-in puff image and by
 * reading pixels back from drawn frames. The pixel tests on the bare effect use stillSmoke, which
 * leaves one motionless white particle whose place and brightness can be predicted. The last test
 * instead attaches a smoke to a sprite and lets the scheduler run it for ten seconds before
 * drawing. Smokes share one puff texture through the director's texture cache, so a change to its
 * filtering reaches each of them.
 */
#include "engine/nodes/ParticleSmoke.h"

#include "engine/core/Scheduler.h"
#include "engine/nodes/ParticlePuffImage.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Image.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include "NodesTestSupport.h"

#include <gtest/gtest.h>


using namespace engine;
using testing_support::Rgba;

namespace {

// Alpha is 0 too, so comparing a whole pixel with this also expects untouched parts of the window
// to read back without alpha.
const Rgba BLACK = {0, 0, 0, 0};
const Color4F WHITE(1, 1, 1, 1);

/// The RGB of a pixel: the window's alpha channel is not what is checked.
Rgba opaque(Rgba pixel)
{
    pixel.a = 255;
    return pixel;
}

class ParticleSmokeTest : public testing_support::NodesWindowFixture {
protected:
    /// A smoke of one particle that sits where it is born, white, `size` points wide.
    ParticleSmoke* stillSmoke(const Point& position, float size = 16.0f)
    {
        ParticleSmoke* smoke = ParticleSmoke::createWithTotalParticles(1);
        EXPECT_NE(smoke, nullptr);
        smoke->setPosition(position);
        // The default variance of (20, 0) would scatter the birth place by up to 20 points to
        // either side.
        smoke->setPosVar(Point());
        smoke->setSpeed(0.0f);
        smoke->setSpeedVar(0.0f);
        smoke->setStartSize(size);
        smoke->setStartSizeVar(0.0f);
        // The emission rate was settled at creation from the default life, 1 / 4 s = 0.25 per
        // second, and a new life leaves it alone. The 100 s only keep the particle alive.
        smoke->setLife(100.0f);
        smoke->setLifeVar(0.0f);
        smoke->setStartColor(WHITE);
        smoke->setStartColorVar(Color4F());
        // The default end colour is opaque black, which would darken the puff as it ages.
        smoke->setEndColor(WHITE);
        smoke->update(4.1f); // one particle is owed every 4 s
        EXPECT_EQ(smoke->getParticleCount(), 1);
        return smoke;
    }
};

TEST_F(ParticleSmokeTest, SmokeParametersAndTheSharedDefaultTexture)
{
    ParticleSmoke* smoke = ParticleSmoke::create();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getTotalParticles(), 200);
    EXPECT_EQ(smoke->getEmissionRate(), 50.0f);
    EXPECT_EQ(smoke->getDuration(), ParticleSystem::DURATION_FOREVER);
    EXPECT_EQ(smoke->getPosition(), Point(WIDTH / 2, 0));
    EXPECT_EQ(smoke->getPosVar(), Point(20, 0));
    EXPECT_EQ(smoke->getSpeed(), 25.0f);
    EXPECT_EQ(smoke->getAngle(), 90.0f);
    EXPECT_EQ(smoke->getLife(), 4.0f);
    EXPECT_EQ(smoke->getEndSize(), ParticleSystem::END_SIZE_KEEPS_START);
    EXPECT_EQ(smoke->getStartColor(), Color4F(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(smoke->getEndColor(), Color4F(0, 0, 0, 1));

    Texture2D* texture = smoke->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, director->getTextureCache()->getTextureForKey(ParticleSmoke::DEFAULT_TEXTURE_KEY));
    EXPECT_EQ(texture->getPixelsWide(), ParticlePuffImage::SIZE);
    EXPECT_EQ(texture->getPixelsHigh(), ParticlePuffImage::SIZE);
    // The puff is not premultiplied: straight alpha blending.
    EXPECT_EQ(smoke->getBlendFunc(), BlendFunc::STRAIGHT_ALPHA);

    ParticleSmoke* second = ParticleSmoke::createWithTotalParticles(50);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), texture);
    // The rate is the total over the default life: 50 / 4 = 12.5, as 200 / 4 = 50 above.
    EXPECT_EQ(second->getEmissionRate(), 12.5f);
    EXPECT_EQ(ParticleSmoke::createWithTotalParticles(-1), nullptr);
}

TEST_F(ParticleSmokeTest, TheBuiltInPuffDecodesFromItsReportedLength)
{
    auto* image = new Image();
    EXPECT_TRUE(image->initWithImageData(ParticlePuffImage::getData(),
                                         static_cast<ssize_t>(ParticlePuffImage::getLength())));
    EXPECT_EQ(image->getWidth(), ParticlePuffImage::SIZE);
    EXPECT_EQ(image->getHeight(), ParticlePuffImage::SIZE);
    image->release();
}

TEST_F(ParticleSmokeTest, AStillParticleShowsThePuffCentredOnItsPlace)
{
    ParticleSmoke* smoke = stillSmoke(Point(100, 100)); // covers [92, 108) × [92, 108)
    drawFrame(smoke);
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);

    const Rgba centre = readPixel(100, 100);
    EXPECT_GT(centre.r, 200) << centre;
    // The brightness is centred on the particle's place and fades towards the rim.
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 88; y < 112; ++y) {
        for (int x = 88; x < 112; ++x) {
            const double r = readPixel(x, y).r;
            sum += r;
            // Half a pixel is added to weigh each pixel at its middle: columns 92 to 107 of a
            // symmetric puff then average 100.0 instead of 99.5.
            sumX += r * (x + 0.5);
            sumY += r * (y + 0.5);
        }
    }
    ASSERT_GT(sum, 0.0);
    EXPECT_NEAR(sumX / sum, 100.0, 0.25);
    EXPECT_NEAR(sumY / sum, 100.0, 0.25);
    EXPECT_LT(readPixel(104, 100).r, centre.r);
    EXPECT_LT(readPixel(106, 100).r, readPixel(104, 100).r);
    // 91 and 108 are the first pixels outside the half-open range, so a quad shifted or widened by
    // one pixel shows here.
    for (const auto& outside : {Point(91, 100), Point(108, 100), Point(100, 91), Point(100, 108), Point(30, 200)})
        EXPECT_EQ(readPixel(int(outside.x), int(outside.y)), BLACK) << outside.x << ", " << outside.y;
}

TEST_F(ParticleSmokeTest, SystemsOfOneTextureAndBlendShareADrawCall)
{
    Node* root = Node::create();
    ParticleSmoke* first = stillSmoke(Point(60, 60));
    ParticleSmoke* second = stillSmoke(Point(160, 60));
    root->addChild(first);
    root->addChild(second);
    drawFrame(root);
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    EXPECT_GT(readPixel(60, 60).r, 200);
    EXPECT_GT(readPixel(160, 60).r, 200);

    second->setBlendAdditive(true);
    drawFrame(root);
    EXPECT_EQ(renderer->getDrawCallCount(), 2u);
}

TEST_F(ParticleSmokeTest, TheHeroinesSmokeKeepsItsSettingsAndStaysBehindHer)
{
    const Rgba RED = {255, 0, 0, 255};
    Sprite* heroine = Sprite::createWithTexture(makeFilledTexture(32, 32, RED));
    ASSERT_NE(heroine, nullptr);
    heroine->setPosition(Point(128, 100));
    heroine->setScale(1.5f); // covers [104, 152) × [76, 124)

    ParticleSmoke* smoke = ParticleSmoke::createWithTotalParticles(50);
    ASSERT_NE(smoke, nullptr);
    const Size size = heroine->getContentSize();
    // In her unscaled space this is (16, -16), which scale 1.5 puts at (128, 52) in the window,
    // below her feet. Rising at 15 for 4 s covers 60 points, 90 in the window, enough to pass her
    // top at 124.
    smoke->setPosition(Point(size.width * 0.5f, size.height * 0.5f - 32));
    smoke->setAngleVar(30.0f);
    smoke->setSpeed(15.0f);
    smoke->setStartSize(16.0f);
    smoke->setStartColor(Color4F(0.5f, 0.5f, 0.5f, 0.25f));
    smoke->setStartColorVar(Color4F(0.25f, 0.25f, 0.25f, 0.0f));
    smoke->setBlendFunc(BlendFunc::ADDITIVE);
    // This alters the cached texture itself, not a setting of this one smoke.
    smoke->getTexture()->setAliasTexParameters();
    heroine->addChildWithZOrder(smoke, -1);

    Node* root = Node::create();
    root->addChild(heroine);
    root->onEnter();
    // Ten seconds are two and a half lives, so births and deaths have levelled out near 12.5 × 4 =
    // 50 particles.
    for (int frame = 0; frame < 600; ++frame) {
        director->getScheduler()->update(1.0f / 60);
        ASSERT_LE(smoke->getParticleCount(), 50);
    }
    EXPECT_GT(smoke->getParticleCount(), 30);
    EXPECT_TRUE(smoke->isBlendAdditive());
    EXPECT_FALSE(smoke->getTexture()->isAntialiased());
    EXPECT_EQ(smoke->getSpeed(), 15.0f);
    EXPECT_EQ(smoke->getAngleVar(), 30.0f);

    drawFrame(root);
    EXPECT_EQ(opaque(readPixel(128, 100)), RED) << "the smoke is drawn behind her";
    EXPECT_EQ(opaque(readPixel(106, 78)), RED);
    bool smokeAbove = false;
    for (int y = 126; y < 200 && !smokeAbove; ++y) {
        for (int x = 90; x < 170 && !smokeAbove; ++x)
            smokeAbove = readPixel(x, y) != BLACK;
    }
    EXPECT_TRUE(smokeAbove) << "no smoke rose above her";
    root->onExit();
}

} // namespace
