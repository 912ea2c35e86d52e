#include "engine/nodes/ParticleSystem.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/posix/Rand.h"

#include "NodesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;
using testing_support::Rgba;

namespace {

/// Stands in for a drawing system: records every quad it is asked to write.
class RecordingSystem : public ParticleSystem {
public:
    struct Drawn {
        int slot;
        Particle particle;
        Point position;
    };

    /// An autoreleased system of `total` particles; `destroyed` (optional) counts its destruction.
    static RecordingSystem* make(int total, int* destroyed = nullptr)
    {
        auto* system = new RecordingSystem(destroyed);
        EXPECT_TRUE(system->initWithTotalParticles(total));
        system->autorelease();
        return system;
    }

    ~RecordingSystem() override
    {
        if (_destroyed)
            ++*_destroyed;
    }

    void updateQuadWithParticle(Particle* particle, const Point& position) override
    {
        drawn.push_back(Drawn{getParticleIdx(), *particle, position});
    }
    void postStep() override { ++postSteps; }
    void onExit() override
    {
        ParticleSystem::onExit();
        ++exits;
    }

    /// Forget what the last updates drew, then update.
    void step(float dt)
    {
        drawn.clear();
        update(dt);
    }

    using ParticleSystem::addParticle;
    using ParticleSystem::getParticles;

    std::vector<Drawn> drawn;
    int postSteps = 0;
    int exits = 0;

private:
    explicit RecordingSystem(int* destroyed) : _destroyed(destroyed) {}
    int* _destroyed;
};

/// A still emitter: particles stay at the source with their start values.
void makeStill(ParticleSystem* system, float life)
{
    system->setLife(life);
    system->setDuration(ParticleSystem::DURATION_FOREVER);
    system->setEndSize(ParticleSystem::END_SIZE_KEEPS_START);
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Takes the autorelease pool and its systems with it.
    void TearDown() override { Director::getInstance()->release(); }

    static Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
};

// ---- set-up ---------------------------------------------------------------------

TEST_F(ParticleSystemTest, InitialisationSetsTheEmitterDefaults)
{
    RecordingSystem* system = RecordingSystem::make(30);
    EXPECT_EQ(system->getTotalParticles(), 30);
    EXPECT_EQ(system->getAllocatedParticles(), 30);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::PREMULTIPLIED_ALPHA);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_FALSE(system->isAutoRemoveOnFinish());
    EXPECT_FALSE(system->isTransformSystemDirty());
    EXPECT_FALSE(system->isOpacityModifyRGB());
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_EQ(system->getBatchNode(), nullptr);
    EXPECT_EQ(system->getDuration(), 0.0f);
    EXPECT_EQ(system->getEmissionRate(), 0.0f);
    EXPECT_EQ(system->getStartColor(), Color4F());
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(system->getParticles()[i].timeToLive, 0.0f);
}

TEST_F(ParticleSystemTest, BadCountsFailWithNothingChanged)
{
    RecordingSystem* system = RecordingSystem::make(10);
    system->setEmissionRate(5.0f);
    EXPECT_FALSE(system->initWithTotalParticles(-1));
    system->setTotalParticles(11); // beyond what is allocated
    system->setTotalParticles(-3);
    EXPECT_EQ(system->getTotalParticles(), 10);
    EXPECT_EQ(system->getAllocatedParticles(), 10);
    EXPECT_EQ(system->getEmissionRate(), 5.0f);
    system->setTotalParticles(4);
    EXPECT_EQ(system->getTotalParticles(), 4);
}

// ---- emission ---------------------------------------------------------------------

TEST_F(ParticleSystemTest, EmitsOneParticlePerIntervalAndNeverMoreThanTheTotal)
{
    RecordingSystem* system = RecordingSystem::make(200);
    makeStill(system, 1000.0f);
    system->setEmissionRate(50.0f); // one particle every 0.02 s

    // Half an interval owed: nothing yet, and every later 0.02 s brings one.
    system->step(0.01f);
    EXPECT_EQ(system->getParticleCount(), 0);
    for (int expected = 1; expected <= 10; ++expected) {
        system->step(0.02f);
        ASSERT_EQ(system->getParticleCount(), expected);
    }
    system->step(0.1f);
    EXPECT_EQ(system->getParticleCount(), 15);
    EXPECT_EQ(int(system->drawn.size()), 15);

    for (int frame = 0; frame < 400; ++frame) {
        system->step(0.02f);
        ASSERT_LE(system->getParticleCount(), 200);
    }
    EXPECT_EQ(system->getParticleCount(), 200);
    EXPECT_EQ(system->getParticleIdx(), 200);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndTheParticlesLiveOutTheirTime)
{
    RecordingSystem* system = RecordingSystem::make(100);
    makeStill(system, 1.0f);
    system->setDuration(2.0f);
    system->setEmissionRate(10.0f);

    system->step(0.05f);
    while (system->isActive())
        system->step(0.1f);
    EXPECT_EQ(system->getElapsed(), 2.0f);
    const int alive = system->getParticleCount();
    EXPECT_GE(alive, 9);

    system->step(0.5f);
    EXPECT_EQ(system->getElapsed(), 2.0f);
    EXPECT_GT(system->getParticleCount(), 0);
    EXPECT_LE(system->getParticleCount(), alive);
    system->step(0.6f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ResetKillsTheLiveParticlesAtTheNextUpdateAndEmitsAgain)
{
    RecordingSystem* system = RecordingSystem::make(10);
    makeStill(system, 100.0f);
    system->setDuration(0.5f);
    system->setEmissionRate(5.0f);
    // Steps of 0.1 s from half a step on never owe exactly one interval.
    system->step(0.05f);
    for (int i = 0; i < 7; ++i)
        system->step(0.1f);
    ASSERT_FALSE(system->isActive());
    ASSERT_EQ(system->getParticleCount(), 2);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    system->step(0.01f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

// ---- a particle's life ---------------------------------------------------------------

TEST_F(ParticleSystemTest, EndSizeKeepsOrShrinksTheSize)
{
    struct Case {
        float endSize;
        float afterOneSecond;
        float nearTheEnd;
    };
    for (const Case& c : {Case{ParticleSystem::END_SIZE_KEEPS_START, 10.0f, 10.0f}, Case{0.0f, 5.0f, 0.05f}}) {
        SCOPED_TRACE(c.endSize);
        RecordingSystem* system = RecordingSystem::make(1);
        system->setLife(2.0f);
        system->setStartSize(10.0f);
        system->setEndSize(c.endSize);
        ASSERT_TRUE(system->addParticle());
        system->step(1.0f);
        ASSERT_EQ(system->drawn.size(), 1u);
        EXPECT_FLOAT_EQ(system->drawn[0].particle.size, c.afterOneSecond);
        system->step(0.99f);
        ASSERT_EQ(system->drawn.size(), 1u);
        EXPECT_NEAR(system->drawn[0].particle.size, c.nearTheEnd, 1e-4);
    }
}

TEST_F(ParticleSystemTest, AParticleBornWithNoTimeToLiveDiesInItsSpawnUpdate)
{
    RecordingSystem* system = RecordingSystem::make(5);
    system->setLife(0.0f);
    system->setStartSize(8.0f);
    system->setEndSize(2.0f);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setDuration(ParticleSystem::DURATION_FOREVER);
    system->setEmissionRate(4.0f);
    system->step(0.3f); // one interval owed
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->drawn.empty());
    const Particle& dead = system->getParticles()[0];
    EXPECT_EQ(dead.deltaSize, 0.0f);
    EXPECT_EQ(dead.deltaColor, Color4F());
    EXPECT_EQ(dead.deltaRotation, 0.0f);
}

TEST_F(ParticleSystemTest, TheLastParticleFillsTheHoleAndIsDrawnInTheSamePass)
{
    RecordingSystem* system = RecordingSystem::make(3);
    makeStill(system, 10.0f);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(system->addParticle());
        system->getParticles()[i].size = float(i + 1); // tells the particles apart
    }
    system->getParticles()[0].timeToLive = 0.05f;
    system->step(0.1f);

    ASSERT_EQ(system->drawn.size(), 2u);
    EXPECT_EQ(system->drawn[0].slot, 0);
    EXPECT_EQ(system->drawn[0].particle.size, 3.0f);
    EXPECT_EQ(system->drawn[1].slot, 1);
    EXPECT_EQ(system->drawn[1].particle.size, 2.0f);
    EXPECT_EQ(system->getParticleCount(), 2);
    EXPECT_EQ(system->getParticleIdx(), 2);
    EXPECT_EQ(system->getParticles()[0].size, 3.0f);
}

TEST_F(ParticleSystemTest, ASpawnDrawsItsRandomNumbersInAFixedCount)
{
    struct Case {
        const char* name;
        ParticleSystem::Mode mode;
        float endSize;
        int draws;
    };
    const Case cases[] = {
        {"gravity, size kept (the smoke)", ParticleSystem::Mode::GRAVITY, ParticleSystem::END_SIZE_KEEPS_START, 18},
        {"gravity, end size", ParticleSystem::Mode::GRAVITY, 0.0f, 19},
        {"radius, size kept", ParticleSystem::Mode::RADIUS, ParticleSystem::END_SIZE_KEEPS_START, 18},
        {"radius, end size", ParticleSystem::Mode::RADIUS, 4.0f, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSystem* system = RecordingSystem::make(1);
        system->setEmitterMode(c.mode);
        system->setEndSize(c.endSize);
        system->setLife(1.0f);
        engine::srand(77);
        ASSERT_TRUE(system->addParticle());
        const int next = engine::rand();
        engine::srand(77);
        for (int i = 0; i < c.draws; ++i)
            engine::rand();
        EXPECT_EQ(next, engine::rand());
    }
}

TEST_F(ParticleSystemTest, VariancesSpreadTheStartValuesAndClampTheColours)
{
    RecordingSystem* system = RecordingSystem::make(200);
    system->setLife(2.0f);
    system->setLifeVar(1.0f);
    system->setPosVar(Point(20, 0));
    system->setStartColor(Color4F(0.9f, 0.5f, 0.5f, 1.0f));
    system->setStartColorVar(Color4F(0.2f, 0.0f, 0.0f, 0.5f));
    engine::srand(5);
    float lowest = 10, highest = 0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(system->addParticle());
        const Particle& p = system->getParticles()[i];
        lowest = std::min(lowest, p.timeToLive);
        highest = std::max(highest, p.timeToLive);
        ASSERT_LE(std::fabs(p.pos.x), 20.0f);
        ASSERT_EQ(p.pos.y, 0.0f);
        ASSERT_LE(p.color.r, 1.0f);
        ASSERT_LE(p.color.a, 1.0f);
        ASSERT_EQ(p.color.g, 0.5f);
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LT(lowest, 1.1f);
    EXPECT_LE(highest, 3.0f);
    EXPECT_GT(highest, 2.9f);
    EXPECT_FALSE(system->addParticle()); // full
}

// ---- where particles are drawn ---------------------------------------------------------

TEST_F(ParticleSystemTest, PositionTypesDecideWhatTheParticlesFollow)
{
    using Type = ParticleSystem::PositionType;
    struct Case {
        const char* name;
        Type type;
        float parentScale;
        Point nodeMove;
        Point parentMove;
        Point expected; // node space, after the moves
    };
    const Case cases[] = {
        {"free, node moved", Type::FREE, 1.0f, Point(30, 20), Point(), Point(-30, -20)},
        {"free, parent moved", Type::FREE, 1.0f, Point(), Point(5, 5), Point(-5, -5)},
        // The heroine bobs at scale 1.5: 10 points up in her parent are 10 / 1.5 in her space.
        {"free, scaled parent moved", Type::FREE, 1.5f, Point(), Point(0, 10), Point(0, -10 / 1.5f)},
        {"relative, node moved", Type::RELATIVE, 1.0f, Point(30, 20), Point(), Point(-30, -20)},
        {"relative, parent moved", Type::RELATIVE, 1.0f, Point(), Point(5, 5), Point()},
        {"grouped, both moved", Type::GROUPED, 1.0f, Point(30, 20), Point(5, 5), Point()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setScale(c.parentScale);
        parent->setPosition(Point(40, 40));
        RecordingSystem* system = RecordingSystem::make(1);
        makeStill(system, 10.0f);
        system->setPositionType(c.type);
        system->setPosition(Point(100, 50));
        parent->addChild(system);
        ASSERT_TRUE(system->addParticle());
        const Point born = system->convertToWorldSpace(Point());

        system->setPosition(system->getPosition() + c.nodeMove);
        parent->setPosition(parent->getPosition() + c.parentMove);
        system->step(0.01f);
        ASSERT_EQ(system->drawn.size(), 1u);
        EXPECT_NEAR(system->drawn[0].position.x, c.expected.x, 1e-3);
        EXPECT_NEAR(system->drawn[0].position.y, c.expected.y, 1e-3);
        if (c.type == Type::FREE) {
            const Point world = system->convertToWorldSpace(system->drawn[0].position);
            EXPECT_NEAR(world.x, born.x, 1e-3);
            EXPECT_NEAR(world.y, born.y, 1e-3);
        }
    }
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter)
{
    struct Case {
        float endRadius;
        float radiusAfterOneSecond;
    };
    for (const Case& c : {Case{ParticleSystem::END_RADIUS_KEEPS_START, 10.0f}, Case{0.0f, 5.0f}}) {
        SCOPED_TRACE(c.endRadius);
        RecordingSystem* system = RecordingSystem::make(1);
        makeStill(system, 2.0f);
        system->setPositionType(ParticleSystem::PositionType::GROUPED);
        system->setEmitterMode(ParticleSystem::Mode::RADIUS);
        system->setStartRadius(10.0f);
        system->setEndRadius(c.endRadius);
        system->setRotatePerSecond(90.0f);
        ASSERT_TRUE(system->addParticle());
        system->step(1.0f); // a quarter turn from angle 0
        ASSERT_EQ(system->drawn.size(), 1u);
        EXPECT_NEAR(system->drawn[0].position.x, 0.0f, 1e-4);
        EXPECT_NEAR(system->drawn[0].position.y, -c.radiusAfterOneSecond, 1e-4);
    }
}

TEST_F(ParticleSystemTest, GravityModeAcceleratesRadiallyAndByGravityOverFixedSteps)
{
    RecordingSystem* system = RecordingSystem::make(1);
    makeStill(system, 10.0f);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setSourcePosition(Point(10, 0));
    system->setRadialAccel(2.0f);
    system->setGravity(Point(0, -1));
    ASSERT_TRUE(system->addParticle());

    // Step 1: radial (1, 0), acceleration (2, -1), velocity (1, -0.5).
    system->step(0.5f);
    ASSERT_EQ(system->drawn.size(), 1u);
    EXPECT_NEAR(system->drawn[0].position.x, 10.5f, 1e-5);
    EXPECT_NEAR(system->drawn[0].position.y, -0.25f, 1e-5);
    // Step 2: radial (10.5, -0.25) / 10.50297.
    system->step(0.5f);
    ASSERT_EQ(system->drawn.size(), 1u);
    EXPECT_NEAR(system->drawn[0].position.x, 11.49986f, 1e-4);
    EXPECT_NEAR(system->drawn[0].position.y, -0.76190f, 1e-4);
}

TEST_F(ParticleSystemTest, TangentialAccelerationTurnsTheVelocity)
{
    RecordingSystem* system = RecordingSystem::make(1);
    makeStill(system, 10.0f);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setSourcePosition(Point(10, 0));
    system->setTangentialAccel(4.0f);
    ASSERT_TRUE(system->addParticle());
    system->step(0.5f); // tangential (0, 1) × 4: velocity (0, 2)
    ASSERT_EQ(system->drawn.size(), 1u);
    EXPECT_NEAR(system->drawn[0].position.x, 10.0f, 1e-5);
    EXPECT_NEAR(system->drawn[0].position.y, 1.0f, 1e-5);
}

TEST_F(ParticleSystemTest, RotationAlongTheDirectionFollowsTheVelocity)
{
    RecordingSystem* system = RecordingSystem::make(1);
    makeStill(system, 10.0f);
    system->setAngle(90.0f);
    system->setSpeed(10.0f);
    system->setRotationAlongDirection(true);
    ASSERT_TRUE(system->addParticle());
    EXPECT_NEAR(system->getParticles()[0].rotation, -90.0f, 1e-3);
}

// ---- update, visibility, transform flag ---------------------------------------------------

TEST_F(ParticleSystemTest, RotationAndScaleSettersMarkTheSystemUntilTheNextUpdate)
{
    const std::function<void(ParticleSystem*)> setters[] = {
        [](ParticleSystem* s) { s->setRotation(10); },  [](ParticleSystem* s) { s->setScale(2); },
        [](ParticleSystem* s) { s->setScaleX(2); },     [](ParticleSystem* s) { s->setScaleY(2); },
        [](ParticleSystem* s) { s->setScaleXY(2, 3); },
    };
    for (const auto& set : setters) {
        RecordingSystem* system = RecordingSystem::make(1);
        set(system);
        EXPECT_TRUE(system->isTransformSystemDirty());
        system->updateWithNoTime();
        EXPECT_FALSE(system->isTransformSystemDirty());
    }
}

TEST_F(ParticleSystemTest, PostStepRunsOnlyForAVisibleSystem)
{
    RecordingSystem* system = RecordingSystem::make(1);
    system->update(0.1f);
    EXPECT_EQ(system->postSteps, 1);
    system->setVisible(false);
    system->update(0.1f);
    EXPECT_EQ(system->postSteps, 1);
}

TEST_F(ParticleSystemTest, TheUpdateRunsOnlyWhileTheSystemIsInARunningScene)
{
    RecordingSystem* system = RecordingSystem::make(10);
    makeStill(system, 10.0f);
    system->setEmissionRate(10.0f);
    scheduler()->update(0.15f);
    EXPECT_EQ(system->getParticleCount(), 0);

    Node* root = Node::create();
    root->addChild(system);
    root->onEnter();
    scheduler()->update(0.15f);
    EXPECT_EQ(system->getParticleCount(), 1);

    root->onExit();
    scheduler()->update(0.15f);
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, AutoRemovalWaitsForTheStopAndTheLastParticleAndComesOnce)
{
    int destroyed = 0;
    Node* root = Node::create();
    root->retain();
    RecordingSystem* system = RecordingSystem::make(10, &destroyed);
    system->setLife(0.15f);
    system->setDuration(1.0f);
    system->setEmissionRate(5.0f); // one particle every other frame, living one frame
    system->setAutoRemoveOnFinish(true);
    root->addChild(system);
    root->onEnter();
    // The parent holds the only reference: the system goes inside its own update.
    PoolManager::getInstance()->getCurrentPool()->clear();

    bool countTouchedZero = false;
    scheduler()->update(0.05f);
    for (int frame = 1; frame <= 10; ++frame) {
        scheduler()->update(0.1f);
        ASSERT_EQ(root->getChildrenCount(), 1u) << "removed while emitting, frame " << frame;
        countTouchedZero = countTouchedZero || (frame > 2 && system->getParticleCount() == 0);
    }
    EXPECT_FALSE(system->isActive());
    EXPECT_TRUE(countTouchedZero);
    EXPECT_EQ(system->exits, 0);

    for (int frame = 0; frame < 5; ++frame)
        scheduler()->update(0.1f);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(destroyed, 1);
    root->onExit();
    root->release();
}

TEST_F(ParticleSystemTest, WithoutAutoRemovalAFinishedSystemStays)
{
    Node* root = Node::create();
    RecordingSystem* system = RecordingSystem::make(10);
    system->setLife(0.05f);
    system->setDuration(0.2f);
    system->setEmissionRate(10.0f);
    root->addChild(system);
    root->onEnter();
    for (int frame = 0; frame < 10; ++frame)
        scheduler()->update(0.1f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    root->onExit();
}

// ---- blending, with real textures ----------------------------------------------------------

class ParticleSystemBlendTest : public testing_support::NodesWindowFixture {};

TEST_F(ParticleSystemBlendTest, BlendRulesFollowTheTexture)
{
    enum class Kind { NONE, PREMULTIPLIED, STRAIGHT };
    enum class Call { UPDATE, ADDITIVE_ON, ADDITIVE_OFF, ADDITIVE_PAIR_SET };
    struct Case {
        const char* name;
        Kind texture;
        Call call;
        BlendFunc blend;
        bool opacityModifiesRGB;
    };
    const Case cases[] = {
        {"no texture, update", Kind::NONE, Call::UPDATE, BlendFunc::PREMULTIPLIED_ALPHA, false},
        {"premultiplied, update", Kind::PREMULTIPLIED, Call::UPDATE, BlendFunc::PREMULTIPLIED_ALPHA, true},
        {"straight, update", Kind::STRAIGHT, Call::UPDATE, BlendFunc::STRAIGHT_ALPHA, false},
        {"no texture, additive on", Kind::NONE, Call::ADDITIVE_ON, BlendFunc::ADDITIVE, false},
        {"straight, additive on", Kind::STRAIGHT, Call::ADDITIVE_ON, BlendFunc::ADDITIVE, false},
        {"no texture, additive off", Kind::NONE, Call::ADDITIVE_OFF, BlendFunc::PREMULTIPLIED_ALPHA, false},
        {"premultiplied, additive off", Kind::PREMULTIPLIED, Call::ADDITIVE_OFF, BlendFunc::PREMULTIPLIED_ALPHA, false},
        {"straight, additive off", Kind::STRAIGHT, Call::ADDITIVE_OFF, BlendFunc::STRAIGHT_ALPHA, false},
        // The heroine's smoke: additive set after a straight texture stays additive.
        {"straight, additive pair set", Kind::STRAIGHT, Call::ADDITIVE_PAIR_SET, BlendFunc::ADDITIVE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSystem* system = RecordingSystem::make(1);
        if (c.texture != Kind::NONE)
            system->setTexture(makeFilledTexture(2, 2, Rgba{255, 255, 255, 255}, c.texture == Kind::PREMULTIPLIED));
        switch (c.call) {
        case Call::UPDATE: system->updateBlendFunc(); break;
        case Call::ADDITIVE_ON: system->setBlendAdditive(true); break;
        case Call::ADDITIVE_OFF: system->setBlendAdditive(false); break;
        case Call::ADDITIVE_PAIR_SET: system->setBlendFunc(BlendFunc::ADDITIVE); break;
        }
        EXPECT_EQ(system->getBlendFunc(), c.blend);
        EXPECT_EQ(system->isBlendAdditive(), c.blend == BlendFunc::ADDITIVE);
        EXPECT_EQ(system->isOpacityModifyRGB(), c.opacityModifiesRGB);
    }
}

} // namespace
