/*
 * Checks the owning handle for counted objects: how it retains, adopts, gives away, copies, moves
 * and resets. A fresh object starts with one reference that belongs to its creator; construction
 * from a pointer adds another, while adopt takes over the first. The tests follow the count
 * through each step and read the log of destroyed names to see when the last reference went.
 */
#include "engine/base/RefPtr.h"
#include "support/Counted.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

using engine::RefPtr;
using testing_support::Counted;

namespace {

class RefPtrTest : public ::testing::Test {
protected:
    std::vector<std::string> destroyed;
};

TEST_F(RefPtrTest, HoldsOneReferenceOfItsOwnUntilDestroyed)
{
    auto* object = new Counted(&destroyed, "a");
    {
        // Adds a second reference, so the creator must still release its own after the handle is
        // gone.
        RefPtr<Counted> held(object);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        EXPECT_EQ(held.get(), object);
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(RefPtrTest, AdoptTakesOverTheCallersReference)
{
    {
        auto held = RefPtr<Counted>::adopt(new Counted(&destroyed, "a"));
        EXPECT_EQ(held->getReferenceCount(), 1u);
    }
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(RefPtrTest, TakeHandsTheReferenceToTheCaller)
{
    auto held = RefPtr<Counted>::adopt(new Counted(&destroyed, "a"));
    Counted* taken = held.take();
    EXPECT_FALSE(held);
    EXPECT_EQ(taken->getReferenceCount(), 1u);
    // The handle is already empty, so this must not release the reference that `taken` now owns.
    held.reset();
    EXPECT_TRUE(destroyed.empty());
    taken->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(RefPtrTest, CopiesRetainAndMovesHandTheReferenceOver)
{
    auto a = RefPtr<Counted>::adopt(new Counted(&destroyed, "a"));
    RefPtr<Counted> copy(a);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // The reference changes hands without a retain, so the count stays at 2.
    RefPtr<Counted> moved(std::move(copy));
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved->getReferenceCount(), 2u);

    auto b = RefPtr<Counted>::adopt(new Counted(&destroyed, "b"));
    b = a; // b's own object goes, a's is shared
    EXPECT_EQ(destroyed, std::vector<std::string>{"b"});
    // Held by `a`, `moved` and `b`.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    b = std::move(moved);
    // `b` gave up its old reference and took over the one in `moved`, so 3 becomes 2.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    b = nullptr;
    // Another name for `a`, so that the next line is a self-move that compilers do not warn about.
    RefPtr<Counted>& same = a;
    a = std::move(same); // moving onto itself keeps the reference
    EXPECT_EQ(a->getReferenceCount(), 1u);
    static_assert(!std::is_convertible<Counted*, RefPtr<Counted>>::value, "a raw pointer goes in only by name");
}

TEST_F(RefPtrTest, ResetRetainsTheNewBeforeReleasingTheOld)
{
    auto held = RefPtr<Counted>::adopt(new Counted(&destroyed, "a"));
    Counted* a = held.get();
    // Releasing first would bring the count from 1 to 0 and destroy the object before it could be
    // retained again.
    held.reset(a); // the only reference, reset to itself: must survive
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);

    auto* b = new Counted(&destroyed, "b");
    held.reset(b);
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    EXPECT_EQ(b->getReferenceCount(), 2u);
    held.reset();
    EXPECT_FALSE(held);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b->release();
}

TEST_F(RefPtrTest, TheOldObjectsDestructorSeesTheNewValue)
{
    RefPtr<Counted> held;
    // A marker that is neither null nor a real object, so an unrun callback can be told from one
    // that saw an empty handle. It is compared but never dereferenced.
    Counted* seen = reinterpret_cast<Counted*>(1);
    auto* old = new Counted(&destroyed, "old");
    old->onDestroy = [&] { seen = held.get(); };
    held = RefPtr<Counted>::adopt(old);
    auto* next = new Counted(&destroyed, "next");
    // The handle must point to `next` before `old` is released, since the destructor of `old` may
    // read the handle.
    held.reset(next);
    EXPECT_EQ(seen, next);
    next->release();
}

TEST_F(RefPtrTest, ComparesWithHandlesPointersAndNull)
{
    auto* object = new Counted();
    RefPtr<Counted> a(object);
    RefPtr<Counted> b(object);
    RefPtr<Counted> none;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == object);
    EXPECT_TRUE(a != none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(a != nullptr);
    // Drops the creator's reference; the two handles destroy the object when they go out of scope.
    object->release();
}

} // namespace
