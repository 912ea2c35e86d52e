#include "game/screens/PlayEffects.h"

#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/text/Label.h"
#include "support/GameSpriteSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using engine::Color3B;
using engine::Point;

class PlayEffectsTest : public testing_support::GameSpriteSheet {
protected:
    void SetUp() override
    {
        GameSpriteSheet::SetUp();
        board = addStandIn(Point(256, 160));
        scoreNumber = addStandIn(Point(90, 272));
        movesNumber = addStandIn(Point(66, 224));
        // The three nodes supply the positions: the board shifts board points onto the layer, a
        // bonus star starts at the moves number, and a score star ends at the score number.
        effects = std::make_unique<PlayEffects>(root, board, scoreNumber, movesNumber);
    }

    // The root holds the new node as its child; the returned pointer adds no reference of its own.
    engine::Node* addStandIn(const Point& at)
    {
        engine::Node* node = engine::Node::create();
        node->setPosition(at);
        root->addChild(node);
        return node;
    }

    /// The layer's children at `z`, in order.
    std::vector<engine::Node*> childrenAt(int z) const
    {
        std::vector<engine::Node*> found;
        for (engine::Node* child : root->getChildren())
            if (child->getLocalZOrder() == z)
                found.push_back(child);
        return found;
    }

    /// The one sprite at the effects' z, retained for the test (null, with a failure, when not one).
    engine::Sprite* onlyEffectSprite() const
    {
        const std::vector<engine::Node*> found = childrenAt(PlayEffects::EFFECT_Z);
        // EXPECT lets the function run on after a wrong count, so the caller has to check for
        // null.
        EXPECT_EQ(found.size(), 1u);
        auto* sprite = found.size() == 1 ? dynamic_cast<engine::Sprite*>(found[0]) : nullptr;
        // The extra reference keeps the sprite readable after the effect has removed it from the
        // root. The caller has to release it.
        if (sprite)
            sprite->retain();
        return sprite;
    }

    // Tells frames apart by the corner of their texture rectangle; size and texture are not
    // compared. The ASSERT leaves only this helper, not the test that called it.
    void expectShowsFrame(const engine::Sprite* sprite, const char* frameName) const
    {
        engine::SpriteFrame* frame = frames()->getSpriteFrameByName(frameName);
        ASSERT_NE(frame, nullptr) << frameName;
        EXPECT_EQ(sprite->getTextureRect().origin.x, frame->getRect().origin.x) << frameName;
        EXPECT_EQ(sprite->getTextureRect().origin.y, frame->getRect().origin.y) << frameName;
    }

    engine::Node* board = nullptr;
    engine::Node* scoreNumber = nullptr;
    engine::Node* movesNumber = nullptr;
    std::unique_ptr<PlayEffects> effects;
};

const Point PIECE(32, -32);        // a board point: (288, 128) on the layer
const Point SPECIAL(-64, 96);      // (192, 256) on the layer
const Color3B PIECE_COLOUR(200, 40, 90);
const Color3B WHITE(255, 255, 255);

TEST_F(PlayEffectsTest, EachEffectShowsItsFrameWhereTheBoardSaysAndRemovesItself)
{
    struct Case {
        const char* name;
        std::function<void(PlayEffects&)> trigger;
        const char* frame;
        Point start;
        Color3B colour;
        float lifetime;
        Point end; ///< where it is when it goes
    } const cases[] = {
        {"explosion", [](PlayEffects& e) { e.explode(PIECE, PIECE_COLOUR); }, "exprosion0.png", {288, 128},
         PIECE_COLOUR, 0.8f, {288, 128}},
        {"storm", [](PlayEffects& e) { e.strikeStorm(PIECE); }, "ef_storm0.png", {288, 128}, WHITE, 0.8f, {288, 128}},
        {"fire", [](PlayEffects& e) { e.strikeFire(PIECE); }, "ef_fire0.png", {288, 128}, WHITE, 0.8f, {288, 128}},
        {"thunder", [](PlayEffects& e) { e.strikeThunder(PIECE); }, "ef_thunder0.png", {288, 128},
         Color3B(128, 128, 255), 1.0f, {288, 128}},
        {"bonus star", [](PlayEffects& e) { e.sendBonusStar(PIECE); }, "ef_star.png", {66, 224}, WHITE, 0.5f,
         {288, 128}},
        {"merge star", [](PlayEffects& e) { e.sendMergeStar(PIECE, SPECIAL); }, "ef_star.png", {288, 128}, WHITE,
         0.5f, {192, 256}},
    };
    // Each round depends on the one before having cleaned up, because onlyEffectSprite accepts
    // exactly one node at the effects' z.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.trigger(*effects);
        engine::Sprite* sprite = onlyEffectSprite();
        ASSERT_NE(sprite, nullptr);
        expectShowsFrame(sprite, c.frame);
        EXPECT_FLOAT_EQ(sprite->getPosition().x, c.start.x);
        EXPECT_FLOAT_EQ(sprite->getPosition().y, c.start.y);
        EXPECT_EQ(sprite->getColor(), c.colour);
        EXPECT_GE(sprite->getRotation(), 0.0f);
        // The limit lies a little above 360 so that a full turn of exactly 360 passes too.
        EXPECT_LT(sprite->getRotation(), 360.5f);

        // Brackets the end by 0.05 s on either side: an effect of 0.8 s must still be there at
        // 0.75 s and be gone by 0.85 s.
        advance(c.lifetime - 0.05f);
        EXPECT_EQ(sprite->getParent(), root) << "still playing";
        advance(0.1f);
        EXPECT_EQ(sprite->getParent(), nullptr) << "removed at the end";
        // Only the two stars travel; the other cases must end where they began.
        EXPECT_NEAR(sprite->getPosition().x, c.end.x, 0.01f);
        EXPECT_NEAR(sprite->getPosition().y, c.end.y, 0.01f);
        sprite->release();
    }
}

TEST_F(PlayEffectsTest, StormAndFireTurnByWholeDegrees)
{
    // No time passes in this loop, so all forty sprites are still on the root when their rotations
    // are checked.
    for (int i = 0; i < 20; ++i) {
        effects->strikeStorm(PIECE);
        effects->strikeFire(PIECE);
    }
    for (engine::Node* child : childrenAt(PlayEffects::EFFECT_Z)) {
        const float rotation = child->getRotation();
        EXPECT_EQ(rotation, std::floor(rotation));
        EXPECT_GE(rotation, 0.0f);
        EXPECT_LE(rotation, 360.0f);
    }
}

TEST_F(PlayEffectsTest, AScoreStarFliesOneSecondPerFiveHundredPointsThenBursts)
{
    // (390, -128) on the layer: 300 right of and 400 below the score number.
    effects->sendScoreStar(Point(134, -288), PIECE_COLOUR);
    // The way is the long side of a 300-400-500 triangle, so at 500 points a second it lasts 1.0
    // s. The checks fall at 0.95 s and 1.05 s.
    engine::Sprite* star = onlyEffectSprite();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getColor(), PIECE_COLOUR);

    advance(0.95f);
    EXPECT_EQ(star->getParent(), root) << "500 points take a second";
    advance(0.1f);
    EXPECT_EQ(star->getParent(), nullptr);
    EXPECT_FLOAT_EQ(star->getPosition().x, 90.0f);
    EXPECT_FLOAT_EQ(star->getPosition().y, 272.0f);
    star->release();

    // The star has left this z, so the one node found here is the burst it set off on arrival.
    const std::vector<engine::Node*> burst = childrenAt(PlayEffects::EFFECT_Z);
    ASSERT_EQ(burst.size(), 1u);
    // The sparks are children of a single batch node, which is why three of them count as one node
    // at this z.
    auto* batch = dynamic_cast<engine::SpriteBatchNode*>(burst[0]);
    ASSERT_NE(batch, nullptr);
    // The burst sits 6 left of and 8 above the score number at (90, 272).
    EXPECT_FLOAT_EQ(batch->getPosition().x, 84.0f);
    EXPECT_FLOAT_EQ(batch->getPosition().y, 280.0f);
    EXPECT_EQ(batch->getChildrenCount(), 3u);
    advance(0.25f);
    EXPECT_TRUE(childrenAt(PlayEffects::EFFECT_Z).empty()) << "the burst goes after 0.2 s";
}

TEST_F(PlayEffectsTest, BurstSparksFlyOutAlongTheirOwnAngle)
{
    effects->burstAtScore();
    const std::vector<engine::Node*> burst = childrenAt(PlayEffects::EFFECT_Z);
    ASSERT_EQ(burst.size(), 1u);
    for (engine::Node* spark : burst[0]->getChildren()) {
        // Spark positions are relative to the batch node, so the length of the vector is the
        // distance from the burst's centre.
        const Point at = spark->getPosition();
        EXPECT_NEAR(std::hypot(at.x, at.y), 2.0f, 1e-4f);
        // The rotation in degrees doubles as the direction of flight: a spark turned by 90 must
        // start at (0, 2).
        const float radians = spark->getRotation() * static_cast<float>(M_PI) / 180.0f;
        EXPECT_NEAR(at.x, 2.0f * std::cos(radians), 1e-4f);
        EXPECT_NEAR(at.y, 2.0f * std::sin(radians), 1e-4f);
    }
    // Stays below the burst's 0.2 s, as the batch node is not retained here. Three quarters of a
    // 32-point flight at even speed is 24 points, clear of the limit of 20.
    advance(0.15f);
    for (engine::Node* spark : burst[0]->getChildren()) {
        const Point at = spark->getPosition();
        EXPECT_GT(std::hypot(at.x, at.y), 20.0f) << "32 points out over 0.2 s";
        EXPECT_LT(spark->getScale(), 0.5f);
    }
}

TEST_F(PlayEffectsTest, APoppedTextGrowsWaitsFadesAndGoes)
{
    effects->popText("\x83\x56\x83\x83\x83\x62\x83\x74\x83\x8b\x81\x49"); // シャッフル！
    const std::vector<engine::Node*> texts = childrenAt(PlayEffects::TEXT_Z);
    ASSERT_EQ(texts.size(), 1u);
    engine::Node* label = texts[0];
    ASSERT_NE(dynamic_cast<engine::Label*>(label), nullptr);
    EXPECT_EQ(label->getScale(), 0.0f);
    // The checks fall at 0.25 s (fully grown), 1.15 s (fading) and 1.25 s (gone). The label is not
    // retained, so it is last read before that final step.
    advance(0.25f);
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    EXPECT_EQ(label->getOpacity(), 255);
    advance(0.9f);
    EXPECT_LT(label->getOpacity(), 255) << "fading after 1.0 s";
    advance(0.1f);
    EXPECT_TRUE(childrenAt(PlayEffects::TEXT_Z).empty());
}

} // namespace
