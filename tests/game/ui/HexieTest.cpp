/*
 * Follows an animated sprite through its states by stepping the scheduler in sixtieths of a second
 * and asking which cached frame it shows. Each setState starts a frame animation, and the floating
 * state also moves the sprite up and down; the tests sample both at chosen times, mostly away from
 * the moments of change, so that one frame more or less does not matter. Times given to runUntil
 * count from the last reset of framesRun, not from the last setState. The closing test draws real
 * pixels to see what covers what.
 */
#include "game/ui/Hexie.h"

#include "engine/base/Color4F.h"
#include "engine/nodes/ParticleSmoke.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "support/GameSpriteSheet.h"
#include "support/GameSpriteSheetView.h"
#include "support/LogCapture.h"
#include "ShownFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Point;
using testing_support::numberedNames;
using testing_support::Rgba;

const std::vector<std::string> COCOA_FRAMES = numberedNames("cocoa%02d.png", 0, 31);

/// `a` followed by `b`.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    // The first list is taken by value, so the append changes a copy and calls can be nested.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

engine::ParticleSmoke* smokeOf(Hexie* hexie)
{
    for (engine::Node* child : hexie->getChildren()) {
        if (auto* smoke = dynamic_cast<engine::ParticleSmoke*>(child))
            return smoke;
    }
    return nullptr;
}

class HexieTest : public testing_support::GameSpriteSheet {
protected:
    void SetUp() override
    {
        // The sprite sheet has to be loaded before create, which returns null when its frames are
        // missing.
        GameSpriteSheet::SetUp();
        hexie = Hexie::create();
        ASSERT_NE(hexie, nullptr);
        hexie->setPosition(Point(100, 100));
        root->addChild(hexie);
    }

    /// Step the scheduler until `seconds` have passed since the test began.
    void runUntil(float seconds)
    {
        // The target is an absolute frame count, so rounding does not add up over several calls:
        // 0.85 s is frame 51 however it is reached. A time already passed runs nothing.
        const long target = std::lround(seconds * 60.0f);
        for (; framesRun < target; ++framesRun)
            advance(1.0f / 60.0f);
    }

    std::string shown() const { return testing_support::shownFrame(hexie, COCOA_FRAMES); }

    Hexie* hexie = nullptr;
    long framesRun = 0;
};

TEST_F(HexieTest, SheStartsIdleOnHerFirstFrameWithADisabledBaseState)
{
    EXPECT_EQ(hexie->getState(), Hexie::IDLE);
    EXPECT_EQ(shown(), "cocoa00.png");
    EXPECT_FALSE(hexie->isBaseEnabled());
    EXPECT_EQ(hexie->getBasePosition(), Point(0, 0));
    EXPECT_FLOAT_EQ(hexie->getBaseScale(), 1);
    EXPECT_EQ(hexie->getBaseOpacity(), 255);
    EXPECT_FALSE(restoreBaseState(hexie, 0.0f)) << "a skip leaves her alone";
}

TEST_F(HexieTest, EachStatePlaysItsFramesInOrder)
{
    const struct {
        int state;
        // What setState shows before the scheduler has stepped. For the attack this is its last
        // frame, 15, while the animation then begins at 8.
        const char* shownAtOnce;
        float delay;
        std::vector<std::string> frames; // one a delay, from the start
    } cases[] = {
        {Hexie::IDLE, "cocoa00.png", 0.1f, joined(numberedNames("cocoa%02d.png", 0, 7), {"cocoa00.png"})},
        {Hexie::FLOATING, "cocoa16.png", 0.1f,
         joined(joined(numberedNames("cocoa%02d.png", 16, 23), numberedNames("cocoa%02d.png", 22, 17)),
                {"cocoa16.png"})},
        {Hexie::LOOP, "cocoa24.png", 0.1f,
         joined(joined(numberedNames("cocoa%02d.png", 24, 31), numberedNames("cocoa%02d.png", 30, 25)),
                {"cocoa24.png"})},
        // The attack holds its last frame through the half-second pause.
        {Hexie::ATTACK, "cocoa15.png", 0.075f, numberedNames("cocoa%02d.png", 8, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The clock restarts with each state, since the sample times below count from its
        // setState.
        framesRun = 0;
        hexie->setState(c.state);
        EXPECT_EQ(hexie->getState(), c.state);
        EXPECT_EQ(shown(), c.shownAtOnce);
        for (std::size_t k = 0; k < c.frames.size(); ++k) {
            // Samples fall in the middle of each frame's time: with a delay of 0.1, frame 2 is
            // looked at after 0.25 s. The extra last name of the repeating states shows that they
            // wrap round to their first frame.
            runUntil((k + 0.5f) * c.delay);
            EXPECT_EQ(shown(), c.frames[k]) << "frame " << k;
        }
    }
    // The eight attack frames take 8 × 0.075 = 0.6 s; 0.4 s more is still inside the pause, which
    // ends at 1.1 s.
    runUntil(0.6f + 0.4f);
    EXPECT_EQ(shown(), "cocoa15.png");
    EXPECT_EQ(hexie->getState(), Hexie::ATTACK);
}

TEST_F(HexieTest, AnAttackIsIdleAgainOnePointOneSecondsAfterItsLastStart)
{
    hexie->setState(Hexie::ATTACK);
    runUntil(1.05f);
    EXPECT_EQ(hexie->getState(), Hexie::ATTACK);
    runUntil(1.15f);
    EXPECT_EQ(hexie->getState(), Hexie::IDLE);
    EXPECT_EQ(shown(), "cocoa00.png");
    // Idle began at about 1.1 s, so 0.15 s later its second frame is up.
    runUntil(1.25f);
    EXPECT_EQ(shown(), "cocoa01.png") << "the idle animation runs";

    // A second attack during the first starts over from its first frame.
    hexie->setState(Hexie::ATTACK);
    // The first attack began at 1.25 s and would end at 2.35 s. The restart at 2.0 s has to cancel
    // that end, or the state would already be idle at 3.05 s; the new end is 3.1 s.
    runUntil(2.0f);
    hexie->setState(Hexie::ATTACK);
    runUntil(2.03f);
    EXPECT_EQ(shown(), "cocoa08.png");
    runUntil(2.0f + 1.05f);
    EXPECT_EQ(hexie->getState(), Hexie::ATTACK);
    runUntil(2.0f + 1.15f);
    EXPECT_EQ(hexie->getState(), Hexie::IDLE);
}

TEST_F(HexieTest, FloatingBobsTenPointsUpAndBackAndLeavingKeepsTheHeight)
{
    hexie->setState(Hexie::FLOATING);
    // Samples in the pauses and at the tops, where the eases are flat: a
    // frame more or less moves her by less than the tolerance there.
    const struct {
        float at;
        float y;
    } bob[] = {{0.3f, 100}, {1.0f, 110}, {1.7f, 100}, {2.4f, 110}, {3.1f, 100}};
    for (const auto& b : bob) {
        runUntil(b.at);
        EXPECT_NEAR(hexie->getPosition().y, b.y, 0.1) << b.at << " s";
        EXPECT_FLOAT_EQ(hexie->getPosition().x, 100);
    }

    // The low point was at 3.1 s and the next top is due at 3.8 s, so she is between the two,
    // where a jump to either would show.
    runUntil(3.6f); // half-way up the next bob
    const float height = hexie->getPosition().y;
    ASSERT_GT(height, 101);
    ASSERT_LT(height, 109);
    hexie->setState(Hexie::IDLE);
    runUntil(5.0f);
    EXPECT_FLOAT_EQ(hexie->getPosition().y, height) << "the bob ends where it is";
    hexie->setState(Hexie::FLOATING);
    // One second after the start is a top, as in the first sample at 1.0 s; the ten points are
    // added to the height she was left at, not to 100.
    runUntil(6.0f);
    EXPECT_NEAR(hexie->getPosition().y, height + 10, 0.1) << "the next bob starts from there";
}

TEST_F(HexieTest, AnUnknownStateStopsHerOnTheFrameShown)
{
    for (int state : {7, -1, 4}) {
        SCOPED_TRACE(state);
        framesRun = 0;
        hexie->setState(Hexie::FLOATING);
        runUntil(0.85f); // on frame "cocoa24.png", part-way up
        const std::string frame = shown();
        // Read anew on each pass, because she stays at the height where the pass before stopped
        // her.
        const Point at = hexie->getPosition();
        hexie->setState(state);
        EXPECT_EQ(hexie->getState(), state);
        runUntil(2.0f);
        EXPECT_EQ(shown(), frame);
        EXPECT_EQ(hexie->getPosition(), at);
    }
}

TEST_F(HexieTest, TheSmokeIsAFaintAdditivePuffBelowHerMiddle)
{
    engine::ParticleSmoke* smoke = smokeOf(hexie);
    ASSERT_NE(smoke, nullptr);
    const engine::Size size = hexie->getContentSize();
    EXPECT_EQ(smoke->getLocalZOrder(), -1);
    EXPECT_EQ(smoke->getPosition(), Point(size.width / 2, size.height / 2 - 32));
    EXPECT_EQ(smoke->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(smoke->getAngleVar(), 30);
    EXPECT_FLOAT_EQ(smoke->getSpeed(), 15);
    EXPECT_FLOAT_EQ(smoke->getStartSize(), 16);
    const engine::Color4F start = smoke->getStartColor();
    // With no alpha variance, each particle starts at exactly 0.25, while the colour channel
    // checked here may vary.
    const engine::Color4F startVar = smoke->getStartColorVar();
    EXPECT_FLOAT_EQ(start.r, 0.5f);
    EXPECT_FLOAT_EQ(start.a, 0.25f);
    EXPECT_FLOAT_EQ(startVar.g, 0.25f);
    EXPECT_FLOAT_EQ(startVar.a, 0.0f);
    EXPECT_EQ(smoke->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    ASSERT_NE(smoke->getTexture(), nullptr);
    EXPECT_FALSE(smoke->getTexture()->isAntialiased());
    // What is not set stays the smoke emitter's own.
    EXPECT_FLOAT_EQ(smoke->getAngle(), 90);
    EXPECT_FLOAT_EQ(smoke->getLife(), 4);
}

TEST_F(HexieTest, MissingFramesAreLoggedAndLeaveHerAsSheWas)
{
    // The rectangle is compared instead of the frame's name, as shownFrame looks names up in the
    // very cache that is destroyed next.
    const engine::Rect before = hexie->getTextureRect();
    engine::SpriteFrameCache::destroyInstance();
    testing_support::LogCapture log;
    hexie->setState(Hexie::FLOATING);
    runUntil(1.0f);
    EXPECT_TRUE(log.contains("cocoa16.png"));
    EXPECT_EQ(hexie->getTextureRect().origin, before.origin);
    EXPECT_EQ(hexie->getTextureRect().size, before.size);

    EXPECT_EQ(Hexie::create(), nullptr);
    EXPECT_TRUE(log.contains("Hexie::create"));
}

/// The heroine drawn in the Director's window.
class HexiePictureTest : public testing_support::GameSpriteSheetView {};

TEST_F(HexiePictureTest, TheSmokeIsDrawnBehindHer)
{
    Hexie* hexie = Hexie::create();
    ASSERT_NE(hexie, nullptr);
    hexie->setPosition(Point(256, 160));
    root->addChild(hexie);
    // A bold smoke, so that wherever it is drawn over her it shows.
    engine::ParticleSmoke* smoke = smokeOf(hexie);
    ASSERT_NE(smoke, nullptr);
    smoke->setStartColor(engine::Color4F(1, 0, 0, 1));
    smoke->setStartColorVar(engine::Color4F(0, 0, 0, 0));
    smoke->setStartSize(120);
    // Gives the emitter time to fill the picture with particles. She and the smoke must then hold
    // still, as the pictures drawn below are compared pixel by pixel.
    advance(1.0f);

    const Rgba black{0, 0, 0, 0};
    // Drawn without smoke on black and again on white: a pixel equal in both lets no background
    // through, so smoke behind her cannot change it either.
    smoke->setVisible(false);
    drawFrame(black);
    const std::vector<Rgba> alone = readPixels();
    drawFrame({255, 255, 255, 255});
    const std::vector<Rgba> aloneOnWhite = readPixels();
    std::vector<std::size_t> opaque; // her pixels that hide whatever lies behind
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (alone[i] == aloneOnWhite[i])
            opaque.push_back(i);
    }
    // Without enough such pixels the comparison below would pass with nothing to compare.
    ASSERT_GT(opaque.size(), 200u);

    smoke->setVisible(true);
    // The second order is the control: in front of her the smoke must change some of those pixels,
    // which proves that it overlaps her and that the count would notice it.
    const struct {
        int z;
        bool hidden;
    } orders[] = {{-1, true}, {1, false}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.z);
        hexie->reorderChild(smoke, order.z);
        drawFrame(black);
        const std::vector<Rgba> withSmoke = readPixels();
        std::size_t changed = 0;
        for (std::size_t i : opaque)
            changed += withSmoke[i] != alone[i];
        EXPECT_EQ(changed == 0, order.hidden) << changed << " of her pixels changed";
        // Counts pixels that were empty without smoke and are red now, so that an undrawn smoke
        // cannot pass as a hidden one.
        std::size_t smoky = 0;
        for (std::size_t i = 0; i < withSmoke.size(); ++i)
            smoky += alone[i] == black && withSmoke[i].r > 100;
        EXPECT_GT(smoky, 0u) << "the smoke is drawn";
    }
}

} // namespace
