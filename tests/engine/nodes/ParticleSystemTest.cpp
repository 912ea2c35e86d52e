/*
 * Checks emission, motion, lifetime and removal of a particle system, mostly without a window, by
 * recording each quad it asks for instead of drawing it. A test sets parameters, lets emission run
 * or adds particles directly, calls step with a chosen time and reads the record of that one step.
 * Tests about scenes go through the director's shared scheduler instead, which reaches a system
 * only between onEnter and onExit. Random values can be predicted by seeding the engine's
 * generator just before a spawn. The blend tests at the end need a window for real textures.
 */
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
    // The particle is held by value: its slot in the system changes with later updates and is
    // refilled when a particle dies, while the record has to stay as it was at the call.
    struct Drawn {
        int slot;
        Particle particle;
        Point position;
    };

    /// An autoreleased system of `total` particles; `destroyed` (optional) counts its destruction.
    static RecordingSystem* make(int total, int* destroyed = nullptr)
    {
        // The constructor is private, so systems come from here and are owned by the autorelease
        // pool until a parent retains them.
        auto* system = new RecordingSystem(destroyed);
        EXPECT_TRUE(system->initWithTotalParticles(total));
        system->autorelease();
        return system;
    }

    ~RecordingSystem() override
    {
        // The counter is written at destruction and must still exist then. A system left to the
        // pool is destroyed only in TearDown, after the locals of the test body are gone.
        if (_destroyed)
            ++*_destroyed;
    }

    void updateQuadWithParticle(Particle* particle, const Point& position) override
    {
        // The running particle index is the slot being written, so the record also shows the order
        // in which the pass visits the slots.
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
        // Updates append to the record, so without this the sizes the tests check would add up
        // over several steps.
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
    // No emission rate is set here: a test either sets one afterwards or spawns with addParticle.
    system->setLife(life);
    system->setDuration(ParticleSystem::DURATION_FOREVER);
    system->setEndSize(ParticleSystem::END_SIZE_KEEPS_START);
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Takes the autorelease pool and its systems with it.
    void TearDown() override { Director::getInstance()->release(); }

    // Asked of the director at each call, since TearDown releases the director after every test.
    static Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
};

// ---- set-up ---------------------------------------------------------------------

TEST_F(ParticleSystemTest, AFreshSystemEmitsUpToItsTotalInGravityModeAndLeavesItsParticlesBehind)
{
    // Only a life, a rate, a speed (angle 0: to the right) and radius-mode
    // values that gravity mode must not read.
    RecordingSystem* system = RecordingSystem::make(30);
    system->setLife(10.0f);
    system->setDuration(ParticleSystem::DURATION_FOREVER);
    system->setEndSize(ParticleSystem::END_SIZE_KEEPS_START);
    system->setEmissionRate(100.0f);
    system->setSpeed(10.0f);
    system->setStartRadius(50.0f);
    system->setRotatePerSecond(90.0f);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::PREMULTIPLIED_ALPHA);

    // The new particles move by the full step in the update that bears them, so all of them
    // already stand at x = 10.
    system->step(1.0f); // 100 owed, 30 fit; each then moves 10 to the right
    EXPECT_EQ(system->getTotalParticles(), 30);
    EXPECT_EQ(system->getParticleCount(), 30);
    ASSERT_EQ(system->drawn.size(), 30u);
    for (const RecordingSystem::Drawn& drawn : system->drawn)
        ASSERT_EQ(drawn.position, Point(10, 0));

    // Free: the particles stay where they were born when the node moves.
    system->setPosition(Point(5, 0));
    // A step of no time writes the quads again without moving anything. The world place 10 is 5 to
    // the right of the node at 5.
    system->step(0.0f);
    ASSERT_EQ(system->drawn.size(), 30u);
    EXPECT_EQ(system->drawn[0].position, Point(5, 0));
    EXPECT_FALSE(system->isOpacityModifyRGB());
}

TEST_F(ParticleSystemTest, BadCountsFailWithNothingChanged)
{
    RecordingSystem* system = RecordingSystem::make(10);
    system->setEmissionRate(5.0f);
    // Initialising a system that already works must fail before it touches anything; the totals
    // and the rate are checked afterwards.
    EXPECT_FALSE(system->initWithTotalParticles(-1));
    // This base class doesn't grow its storage, so 11 is refused when 10 are allocated, whereas a
    // smaller total such as 4 is accepted.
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
    // 0.1 s hold five intervals of 0.02 s, and one update has to emit all five: 10 + 5 = 15.
    system->step(0.1f);
    EXPECT_EQ(system->getParticleCount(), 15);
    EXPECT_EQ(int(system->drawn.size()), 15);

    // 8 s at 50 per second owe 400 particles, twice the total, and none die with a life of 1000 s,
    // so the cap alone holds the count at 200.
    for (int frame = 0; frame < 400; ++frame) {
        system->step(0.02f);
        ASSERT_LE(system->getParticleCount(), 200);
    }
    EXPECT_EQ(system->getParticleCount(), 200);
    // The index counts up through the pass and ends one past the last live particle, equal to the
    // count.
    EXPECT_EQ(system->getParticleIdx(), 200);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndTheParticlesLiveOutTheirTime)
{
    RecordingSystem* system = RecordingSystem::make(100);
    makeStill(system, 1.0f);
    system->setDuration(2.0f);
    system->setEmissionRate(10.0f);

    // Steps of 0.1 s after this one reach 1.95 and then 2.05, so the stop comes from passing the
    // duration and not from hitting it exactly.
    system->step(0.05f);
    while (system->isActive())
        system->step(0.1f);
    // The steps overshoot to about 2.05 s, yet the elapsed time reads exactly the duration once
    // the system has stopped.
    EXPECT_EQ(system->getElapsed(), 2.0f);
    const int alive = system->getParticleCount();
    EXPECT_GE(alive, 9);

    // Half a life after the stop some particles remain, and the clock stands still. Together with
    // the next 0.6 s this makes 1.1 s, longer than the life of 1 s, so none can be left.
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
    // The interval is 0.2 s, so births fall at 0.25 s and 0.45 s; at 0.55 s the duration of 0.5 s
    // is exceeded and emission stops with two particles alive.
    for (int i = 0; i < 7; ++i)
        system->step(0.1f);
    ASSERT_FALSE(system->isActive());
    ASSERT_EQ(system->getParticleCount(), 2);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    // 0.01 s is far short of both the interval of 0.2 s and the life of 100 s, so the empty system
    // is due to the reset and not to age.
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
    // Shrinking from 10 to 0 over 2 s is 5 per second: 5 is left after 1 s and 10 - 9.95 = 0.05
    // after 1.99 s.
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
        // Stops 0.01 s before the end of the life; a full second would kill the particle and leave
        // nothing recorded to compare.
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
    // At 4 per second the interval is 0.25 s, so exactly one particle is born, and it dies in the
    // same pass before a quad is written for it.
    system->step(0.3f); // one interval owed
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->drawn.empty());
    // Death lowers the count but leaves the slot's contents, so the spawned values can still be
    // read. Changes per second are divided by the life; with a life of 0 they must come out as 0,
    // not as infinity.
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
    // Less than the coming step of 0.1 s, so the first particle dies at the start of the pass
    // while two others follow it.
    system->getParticles()[0].timeToLive = 0.05f;
    system->step(0.1f);

    ASSERT_EQ(system->drawn.size(), 2u);
    EXPECT_EQ(system->drawn[0].slot, 0);
    // Size 3 was last and now fills slot 0. The pass has to look at slot 0 again before moving on,
    // or the moved particle would miss this update. It is recorded once, before size 2.
    EXPECT_EQ(system->drawn[0].particle.size, 3.0f);
    EXPECT_EQ(system->drawn[1].slot, 1);
    EXPECT_EQ(system->drawn[1].particle.size, 2.0f);
    EXPECT_EQ(system->getParticleCount(), 2);
    EXPECT_EQ(system->getParticleIdx(), 2);
    EXPECT_EQ(system->getParticles()[0].size, 3.0f);
}

/// Every parameter with a base and a variance set apart from the others, so
/// that a value tells which random number it was drawn with.
void setDistinctParameters(ParticleSystem* system, ParticleSystem::Mode mode, bool endSizeKept)
{
    // The values of both modes are set whichever mode is chosen, so a spawn that drew from the
    // wrong group would give wrong numbers.
    system->setEmitterMode(mode);
    // A life of 10 ± 1 stays well above 0, so dividing by it is well defined.
    system->setLife(10.0f);
    system->setLifeVar(1.0f);
    system->setSourcePosition(Point(100, 200));
    system->setPosVar(Point(10, 20));
    // The ranges stay within 0 and 1, at the widest 0.5 ± 0.4 for the start and 0.4 ± 0.35 for the
    // end, so clamping doesn't disturb the exact comparison.
    system->setStartColor(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    system->setStartColorVar(Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    system->setEndColor(Color4F(0.4f, 0.4f, 0.4f, 0.4f));
    system->setEndColorVar(Color4F(0.05f, 0.15f, 0.25f, 0.35f));
    system->setStartSize(20.0f);
    system->setStartSizeVar(5.0f);
    // The end-size variance is set in both cases, but when the size is kept the spawn draws no
    // number for it.
    system->setEndSize(endSizeKept ? ParticleSystem::END_SIZE_KEEPS_START : 30.0f);
    system->setEndSizeVar(6.0f);
    system->setStartSpin(40.0f);
    system->setStartSpinVar(7.0f);
    system->setEndSpin(60.0f);
    system->setEndSpinVar(8.0f);
    system->setAngle(45.0f);
    system->setAngleVar(9.0f);
    system->setSpeed(50.0f);
    system->setSpeedVar(11.0f);
    system->setRadialAccel(3.0f);
    system->setRadialAccelVar(1.5f);
    system->setTangentialAccel(4.0f);
    system->setTangentialAccelVar(2.5f);
    system->setStartRadius(70.0f);
    system->setStartRadiusVar(12.0f);
    system->setEndRadius(80.0f);
    system->setEndRadiusVar(13.0f);
    system->setRotatePerSecond(90.0f);
    system->setRotatePerSecondVar(14.0f);
}

// Predicts a spawn by drawing the same numbers itself: it seeds the generator, notes the sequence,
// computes each field in the expected order, then seeds again and lets the system spawn. A field
// drawn too early, too late or twice shifts the ones after it, so adding or moving a draw in the
// spawn breaks this test.
TEST_F(ParticleSystemTest, ASpawnDrawsItsRandomNumbersFieldByFieldInTheirFixedOrder)
{
    constexpr float RADIANS = 0.017453292f;
    struct Case {
        const char* name;
        ParticleSystem::Mode mode;
        bool endSizeKept;
        // One for life, two for position, eight for the two colours, one for size, two for spin
        // and one for angle make 15. Three more depend on the mode, giving 18, and an end size
        // adds the nineteenth.
        int draws;
    };
    const Case cases[] = {
        {"gravity, size kept (the smoke)", ParticleSystem::Mode::GRAVITY, true, 18},
        {"gravity, end size", ParticleSystem::Mode::GRAVITY, false, 19},
        {"radius, size kept", ParticleSystem::Mode::RADIUS, true, 18},
        {"radius, end size", ParticleSystem::Mode::RADIUS, false, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers the seed gives, as R in [-1, 1], in the order they come.
        engine::srand(77);
        std::vector<float> r;
        // Twenty is one more than the longest spawn takes, so the number that follows the spawn is
        // also at hand for the last check.
        for (int i = 0; i < 20; ++i)
            r.push_back(static_cast<float>(engine::rand()) / 32767.0f * 2.0f - 1.0f);
        std::size_t next = 0;
        // Each call uses up one number. With `at`, asking for more than were noted throws instead
        // of reading past the end.
        const auto draw = [&](float base, float variance) { return base + variance * r.at(next++); };

        // One statement a draw: the order of a constructor's arguments is not fixed.
        const float ttl = draw(10, 1);
        Point pos;
        pos.x = draw(100, 10);
        pos.y = draw(200, 20);
        Color4F start;
        start.r = draw(0.5f, 0.1f);
        start.g = draw(0.5f, 0.2f);
        start.b = draw(0.5f, 0.3f);
        start.a = draw(0.5f, 0.4f);
        Color4F end;
        end.r = draw(0.4f, 0.05f);
        end.g = draw(0.4f, 0.15f);
        end.b = draw(0.4f, 0.25f);
        end.a = draw(0.4f, 0.35f);
        const float startSize = draw(20, 5);
        // The conditional evaluates only the chosen branch, so with the size kept no number is
        // used up here and the spin gets the one that would have gone to the end size.
        const float deltaSize = c.endSizeKept ? 0.0f : (draw(30, 6) - startSize) / ttl;
        const float startSpin = draw(40, 7);
        const float endSpin = draw(60, 8);
        // The angle is drawn in degrees, spread included, and turned into radians afterwards.
        const float angle = draw(45, 9) * RADIANS;

        RecordingSystem* system = RecordingSystem::make(1);
        setDistinctParameters(system, c.mode, c.endSizeKept);
        // Seeded after the system is built and set up, directly before the spawn, so nothing else
        // can take numbers from the sequence.
        engine::srand(77);
        ASSERT_TRUE(system->addParticle());
        const Particle& p = system->getParticles()[0];
        EXPECT_FLOAT_EQ(p.timeToLive, ttl);
        EXPECT_FLOAT_EQ(p.pos.x, pos.x);
        EXPECT_FLOAT_EQ(p.pos.y, pos.y);
        EXPECT_FLOAT_EQ(p.color.r, start.r);
        EXPECT_FLOAT_EQ(p.color.g, start.g);
        EXPECT_FLOAT_EQ(p.color.b, start.b);
        EXPECT_FLOAT_EQ(p.color.a, start.a);
        EXPECT_FLOAT_EQ(p.deltaColor.r, (end.r - start.r) / ttl);
        EXPECT_FLOAT_EQ(p.deltaColor.g, (end.g - start.g) / ttl);
        EXPECT_FLOAT_EQ(p.deltaColor.b, (end.b - start.b) / ttl);
        EXPECT_FLOAT_EQ(p.deltaColor.a, (end.a - start.a) / ttl);
        EXPECT_FLOAT_EQ(p.size, startSize);
        EXPECT_FLOAT_EQ(p.deltaSize, deltaSize);
        EXPECT_FLOAT_EQ(p.rotation, startSpin);
        EXPECT_FLOAT_EQ(p.deltaRotation, (endSpin - startSpin) / ttl);
        if (c.mode == ParticleSystem::Mode::GRAVITY) {
            const float speed = draw(50, 11);
            EXPECT_FLOAT_EQ(p.dir.x, std::cos(angle) * speed);
            EXPECT_FLOAT_EQ(p.dir.y, std::sin(angle) * speed);
            // The draws inside these checks count too: the macro evaluates its argument once, and
            // the radial value must be taken before the tangential one.
            EXPECT_FLOAT_EQ(p.radialAccel, draw(3, 1.5f));
            EXPECT_FLOAT_EQ(p.tangentialAccel, draw(4, 2.5f));
        } else {
            const float startRadius = draw(70, 12);
            const float endRadius = draw(80, 13);
            EXPECT_FLOAT_EQ(p.radius, startRadius);
            EXPECT_FLOAT_EQ(p.deltaRadius, (endRadius - startRadius) / ttl);
            EXPECT_FLOAT_EQ(p.angle, angle);
            EXPECT_FLOAT_EQ(p.degreesPerSecond, draw(90, 14) * RADIANS);
        }
        EXPECT_EQ(next, std::size_t(c.draws));
        // The spawn drew exactly these: the generator carries on after them.
        EXPECT_EQ(static_cast<float>(engine::rand()) / 32767.0f * 2.0f - 1.0f, r[next]);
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
    // A fixed seed makes the 200 samples the same on each run, so the bounds on the extremes below
    // can't fail by chance.
    engine::srand(5);
    // Both start outside the possible range of 1 to 3 s, so the first particle replaces them.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(system->addParticle());
        const Particle& p = system->getParticles()[i];
        lowest = std::min(lowest, p.timeToLive);
        highest = std::max(highest, p.timeToLive);
        ASSERT_LE(std::fabs(p.pos.x), 20.0f);
        ASSERT_EQ(p.pos.y, 0.0f);
        // Red reaches 0.9 + 0.2 = 1.1 and alpha 1.0 + 0.5 = 1.5 before clamping, so without it
        // some of the particles would exceed 1.
        ASSERT_LE(p.color.r, 1.0f);
        ASSERT_LE(p.color.a, 1.0f);
        ASSERT_EQ(p.color.g, 0.5f);
    }
    // A life of 2 ± 1 s must stay within 1 to 3 s. The tighter bounds at 1.1 and 2.9 show that the
    // spread is really used almost to its ends.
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
    // Expected places are in the node's space, so a particle that stays behind moves against the
    // node. Free ones ignore node and parent, relative ones follow the parent only, and grouped
    // ones follow both.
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
        // Parent and node both start away from the origin, so taking an absolute position for a
        // displacement would give a visibly wrong result.
        parent->setPosition(Point(40, 40));
        RecordingSystem* system = RecordingSystem::make(1);
        makeStill(system, 10.0f);
        system->setPositionType(c.type);
        system->setPosition(Point(100, 50));
        parent->addChild(system);
        ASSERT_TRUE(system->addParticle());
        // Noted before anything moves, as the world place a free particle has to keep.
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
    // With an end radius of 0 and a life of 2 s, the radius shrinks from 10 by 5 per second and is
    // 5 after one second; the other case keeps 10.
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
        // The quarter turn puts the particle straight below the emitter, at (0, -10) or (0, -5).
        EXPECT_NEAR(system->drawn[0].position.x, 0.0f, 1e-4);
        EXPECT_NEAR(system->drawn[0].position.y, -c.radiusAfterOneSecond, 1e-4);
    }
}

TEST_F(ParticleSystemTest, GravityModeAcceleratesRadiallyAndByGravityOverFixedSteps)
{
    RecordingSystem* system = RecordingSystem::make(1);
    makeStill(system, 10.0f);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    // Born away from the emitter, since the radial direction runs from the emitter to the particle
    // and would have no direction at the emitter itself.
    system->setSourcePosition(Point(10, 0));
    system->setRadialAccel(2.0f);
    system->setGravity(Point(0, -1));
    ASSERT_TRUE(system->addParticle());

    // Step 1: radial (1, 0), acceleration (2, -1), velocity (1, -0.5).
    system->step(0.5f);
    ASSERT_EQ(system->drawn.size(), 1u);
    // The velocity is updated first and then used for the move: 10 + 1 × 0.5 = 10.5 and -0.5 × 0.5
    // = -0.25. Moving with the old velocity would leave the particle at (10, 0).
    EXPECT_NEAR(system->drawn[0].position.x, 10.5f, 1e-5);
    EXPECT_NEAR(system->drawn[0].position.y, -0.25f, 1e-5);
    // Step 2: radial (10.5, -0.25) / 10.50297.
    system->step(0.5f);
    ASSERT_EQ(system->drawn.size(), 1u);
    // The radial direction is taken anew from the current place. The velocity becomes about
    // (1.99972, -1.02380), and half of it is added to (10.5, -0.25).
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
    // The tangent is the radial direction (1, 0) turned a quarter counterclockwise. 4 × 0.5 s
    // gives the velocity 2, and 2 × 0.5 s the move of 1 upwards.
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
    // Already set at the spawn, before any update. Directions count counterclockwise and rotation
    // clockwise, so flying straight up, at 90 degrees, gives -90.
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
        // A new system for each setter, so a mark left by an earlier one can't hide a setter that
        // fails to set it.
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
    // The update itself still runs on a hidden system; only the step that follows it is left out.
    system->update(0.1f);
    EXPECT_EQ(system->postSteps, 1);
}

TEST_F(ParticleSystemTest, TheUpdateRunsOnlyWhileTheSystemIsInARunningScene)
{
    RecordingSystem* system = RecordingSystem::make(10);
    makeStill(system, 10.0f);
    system->setEmissionRate(10.0f);
    // Time that passes outside a scene must not be saved up. If it were, the next update would owe
    // 0.3 s and emit three particles instead of one.
    scheduler()->update(0.15f);
    EXPECT_EQ(system->getParticleCount(), 0);

    Node* root = Node::create();
    root->addChild(system);
    root->onEnter();
    scheduler()->update(0.15f);
    EXPECT_EQ(system->getParticleCount(), 1);

    root->onExit();
    // Another 0.15 s would emit again at 10 per second, so the unchanged count shows that leaving
    // the scene ended the updates.
    scheduler()->update(0.15f);
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, AutoRemovalWaitsForTheStopAndTheLastParticleAndComesOnce)
{
    int destroyed = 0;
    Node* root = Node::create();
    // The pool is cleared below while the test still needs the root; this reference keeps it alive
    // until the release at the end.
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
    // This half step puts the births at 0.25 s, 0.45 s and so on, away from exact multiples of the
    // interval of 0.2 s.
    scheduler()->update(0.05f);
    for (int frame = 1; frame <= 10; ++frame) {
        scheduler()->update(0.1f);
        ASSERT_EQ(root->getChildrenCount(), 1u) << "removed while emitting, frame " << frame;
        // A particle born at 0.25 s is gone at 0.35 s, so the count drops to 0 between births
        // although emission goes on. That alone must not trigger removal. The first two frames are
        // left out because the count is 0 before the first birth anyway.
        countTouchedZero = countTouchedZero || (frame > 2 && system->getParticleCount() == 0);
    }
    // The system may still be read here: the last particle was born in frame 10, at 1.05 s, in the
    // update that stopped emission, so the parent still holds it.
    EXPECT_FALSE(system->isActive());
    EXPECT_TRUE(countTouchedZero);
    EXPECT_EQ(system->exits, 0);

    // The last particle dies in the first of these frames and the system is destroyed with it, so
    // `system` must not be used from here on. The other frames show that the scheduler no longer
    // calls it.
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
    // One second is far longer than the duration of 0.2 s and the life of 0.05 s together, so the
    // system is long finished when it is checked.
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
    // Without a texture the blend is chosen as for a premultiplied one. The two premultiplied rows
    // end with the same blend but differ in the opacity flag, which updateBlendFunc turns on and
    // setBlendAdditive(false) leaves off.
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
        // The texture goes in before the call because the blend is chosen from its kind of alpha.
        // The last argument of the helper makes it premultiplied.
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
