/*
 * Checks reference counting together with the autorelease pools. An object starts with a count of
 * one; autorelease leaves the count alone and enters the object in the current pool, whose clear
 * later releases it once per entry. The pool manager keeps a stack of pools, with a base pool at
 * the bottom and scoped pools above it. The manager is a shared instance, so the fixture destroys
 * it after each test and the next one starts with a fresh stack.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Ref.h"
#include "support/Counted.h"

#include <gtest/gtest.h>

using testing_support::Counted;

namespace {

class RefTest : public ::testing::Test {
protected:
    // Runs while `destroyed` still exists; objects left in a pool write their names to it as they
    // die here.
    void TearDown() override { engine::PoolManager::destroyInstance(); }
    std::vector<std::string> destroyed;
};

TEST_F(RefTest, IdsRiseByOneInOrderOfConstruction)
{
    auto* first = new Counted();
    auto* second = new Counted();
    EXPECT_GE(first->getObjectId(), 1u);
    // The ids are consecutive only because no other object is created between the two.
    EXPECT_EQ(second->getObjectId(), first->getObjectId() + 1);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(first->getScriptObjectId(), 0);
    first->release();
    second->release();
}

TEST_F(RefTest, RetainAndReleaseCountAndDestroyAtZero)
{
    auto* object = new Counted(&destroyed, "a");
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_TRUE(destroyed.empty());
    object->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(RefTest, AutoreleaseReturnsTheObjectAndKeepsTheCount)
{
    auto* object = new Counted(&destroyed, "a");
    EXPECT_EQ(object->autorelease(), object);
    // The pool does not add a reference of its own; it takes charge of the caller's, which a later
    // clear gives up.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_TRUE(engine::PoolManager::getInstance()->getCurrentPool()->contains(object));
}

struct PoolClearCase {
    const char* name;
    int autoreleases; // times the object is autoreleased
    int retains;      // extra retains after creation
    bool survives;
};

// gtest finds this by its name and argument type and prints the case name in place of the raw
// bytes.
void PrintTo(const PoolClearCase& c, std::ostream* out) { *out << c.name; }

class PoolClearTest : public RefTest, public ::testing::WithParamInterface<PoolClearCase> {};

TEST_P(PoolClearTest, ClearReleasesEachEntryOnce)
{
    const PoolClearCase& c = GetParam();
    auto* object = new Counted(&destroyed, "a");
    // Each pool entry will cost one reference, and creation supplied the first, so this starts at
    // 1. Two autoreleases thus mean a count of 2 and two entries, which clear brings to 0.
    for (int i = 1; i < c.autoreleases; ++i)
        object->retain();
    for (int i = 0; i < c.autoreleases; ++i)
        object->autorelease();
    // References beyond the pool's entries are what keeps the object alive: 1 + 1 retain - 1
    // release leaves 1.
    for (int i = 0; i < c.retains; ++i)
        object->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(destroyed.empty(), c.survives);
    if (c.survives) {
        EXPECT_EQ(object->getReferenceCount(), static_cast<unsigned>(c.retains));
        object->release();
    }
}

// The last argument builds the test names, which gtest requires to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PoolClearTest,
                         ::testing::Values(PoolClearCase{"NeverRetainedDies", 1, 0, false},
                                           PoolClearCase{"AutoreleasedTwiceReleasedTwice", 2, 0, false},
                                           PoolClearCase{"RetainedOnceSurvivesWithCountOne", 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, ClearReleasesFirstAddedFirst)
{
    for (const char* name : {"a", "b", "c"})
        (new Counted(&destroyed, name))->autorelease();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(engine::PoolManager::getInstance()->getCurrentPool()->size(), 0u);
}

TEST_F(RefTest, ObjectsAutoreleasedDuringAClearWaitForTheNextClear)
{
    auto* pool = engine::PoolManager::getInstance()->getCurrentPool();
    auto* outer = new Counted(&destroyed, "outer");
    // Adds to the same pool while it is being cleared. The new entry must wait: the first clear
    // destroys "outer" only and leaves one entry for the second.
    outer->onDestroy = [this] { (new Counted(&destroyed, "inner"))->autorelease(); };
    outer->autorelease();
    pool->clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"outer"});
    EXPECT_EQ(pool->size(), 1u);
    pool->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"outer", "inner"}));
}

// Both entries are the same pool, as the pop test below shows: one pop leaves it current.
TEST_F(RefTest, BasePoolIsNamedAndStandsTwiceOnTheStack)
{
    auto* manager = engine::PoolManager::getInstance();
    EXPECT_EQ(manager->getCurrentPool()->getName(), "engine autorelease pool");
    EXPECT_EQ(manager->getStackSize(), 2u);
}

TEST_F(RefTest, NestedPoolTakesObjectsAndHandsTheCurrentRoleBack)
{
    auto* manager = engine::PoolManager::getInstance();
    auto* base = manager->getCurrentPool();
    {
        // Becomes the current pool on construction; at the end of the scope it releases its
        // objects and leaves the stack.
        engine::AutoreleasePool nested("nested");
        EXPECT_EQ(manager->getCurrentPool(), &nested);
        (new Counted(&destroyed, "a"))->autorelease();
        EXPECT_EQ(base->size(), 0u);
    }
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(manager->getCurrentPool(), base);
    EXPECT_EQ(manager->getStackSize(), 2u);
}

TEST_F(RefTest, PopRuleKeepsTheBasePoolCurrentAndIgnoresAnEmptyStack)
{
    auto* manager = engine::PoolManager::getInstance();
    auto* base = manager->getCurrentPool();
    // The stack goes from 2 to 1 to 0 and then stays there, while the base pool remains current
    // even with no entry left.
    manager->pop();
    EXPECT_EQ(manager->getStackSize(), 1u);
    EXPECT_EQ(manager->getCurrentPool(), base);
    manager->pop();
    EXPECT_EQ(manager->getStackSize(), 0u);
    EXPECT_EQ(manager->getCurrentPool(), base);
    manager->pop();
    EXPECT_EQ(manager->getStackSize(), 0u);
    // Put the base pool back so that destroying the manager frees it once.
    manager->push(base);
}

TEST_F(RefTest, DestroyingTheManagerReleasesPooledObjectsOnce)
{
    (new Counted(&destroyed, "a"))->autorelease();
    // The pool's single entry is released on the way out. TearDown later destroys the fresh
    // manager made below.
    engine::PoolManager::destroyInstance();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    auto* fresh = engine::PoolManager::getInstance();
    EXPECT_EQ(fresh->getStackSize(), 2u);
}

TEST_F(RefTest, DestroyingTheManagerReleasesWhatDestructorsAutoreleaseMeanwhile)
{
    // The last clear of all, at the Director's tear-down, has no next frame to wait for.
    auto* outer = new Counted(&destroyed, "outer");
    // Each destructor puts one more object in the pool, two levels deep. A single clear would
    // destroy only "outer", so tear-down has to go on until nothing new appears.
    outer->onDestroy = [this] {
        auto* inner = new Counted(&destroyed, "inner");
        inner->onDestroy = [this] { (new Counted(&destroyed, "innermost"))->autorelease(); };
        inner->autorelease();
    };
    outer->autorelease();
    engine::PoolManager::destroyInstance();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"outer", "inner", "innermost"}));
}

#ifndef NDEBUG
// EXPECT_DEATH runs the block in a child process and matches its error output, so the abort does
// not end the test run. The object releases itself again from its destruction callback, when its
// count is already zero. The check exists only where NDEBUG is not defined.
TEST(RefDeathTest, ReleaseDuringItsOwnDestructionIsCaughtInDebugBuilds)
{
    EXPECT_DEATH(
        {
            auto* object = new Counted();
            object->onDestroy = [object] { object->release(); };
            object->release();
        },
        "released more often than retained");
}
#endif

} // namespace
