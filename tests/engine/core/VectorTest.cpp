/*
 * Checks the reference counting of Vector: it retains what is put in and releases what is taken
 * out, overwritten or left at destruction. The fixture owns three Counted objects through one
 * reference each, so a count of 2 means one vector also holds the object. Objects report their
 * names to a shared list when destroyed, which shows order and timing. A test that gives up the
 * fixture's references has to empty items as well, or TearDown() would release them twice.
 */
#include "engine/core/Vector.h"

#include "support/Counted.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using engine::Vector;
using testing_support::Counted;

namespace {

using Names = std::vector<std::string>;

// Three objects owned by the test through one reference each.
class VectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
            items.push_back(new Counted(&destroyed, name));
    }
    void TearDown() override
    {
        for (Counted* item : items)
            item->release();
    }

    // Handing the vector out adds no lasting reference: the caller sees a count of 2 per object,
    // one from the test and one from the vector.
    Vector<Counted*> filled()
    {
        Vector<Counted*> v;
        for (Counted* item : items)
            v.pushBack(item);
        return v;
    }

    Names destroyed;
    std::vector<Counted*> items;
};

TEST_F(VectorTest, RetainsWhatItReceivesAndReleasesWhatItDrops)
{
    {
        Vector<Counted*> v = filled();
        EXPECT_EQ(v.size(), 3u);
        EXPECT_EQ(items[0]->getReferenceCount(), 2u);
        // The contents go from a b c to a c b c. erase(1) takes the extra c out again, eraseObject
        // drops b, and popBack drops the last c, leaving a alone.
        v.insert(1, items[2]);
        EXPECT_EQ(v.at(1), items[2]);
        EXPECT_EQ(items[2]->getReferenceCount(), 3u);
        v.erase(1);
        EXPECT_EQ(items[2]->getReferenceCount(), 2u);
        EXPECT_TRUE(v.eraseObject(items[1]));
        // The object is no longer in the vector, so its count must not drop a second time.
        EXPECT_FALSE(v.eraseObject(items[1]));
        EXPECT_EQ(items[1]->getReferenceCount(), 1u);
        v.popBack();
        EXPECT_EQ(v.back(), items[0]);
        EXPECT_EQ(v.getIndex(items[2]), -1);
    }
    // The vector went out of scope above and gave back its last reference.
    for (Counted* item : items)
        EXPECT_EQ(item->getReferenceCount(), 1u);
}

TEST_F(VectorTest, ReleasesInElementOrder)
{
    Vector<Counted*> v = filled();
    for (Counted* item : items)
        item->release();
    // The test's references are gone, and clear() below destroys the objects.
    items.clear();
    v.clear();
    EXPECT_EQ(destroyed, (Names{"a", "b", "c"}));
    EXPECT_TRUE(v.empty());
}

TEST_F(VectorTest, CopiesRetainAndAssignmentKeepsSharedElements)
{
    Vector<Counted*> v = filled();
    Vector<Counted*> copy(v);
    EXPECT_EQ(items[0]->getReferenceCount(), 3u);
    // Only the vectors hold them now: assigning a vector over one that shares
    // its elements must not free them on the way.
    for (Counted* item : items)
        item->release();
    // Plain pointers without references, good for reading counts while the vectors keep the
    // objects alive.
    const std::vector<Counted*> held = items;
    items.clear();
    v = copy;
    // Self-assignment must not release the elements before retaining them again, as no other step
    // here would restore the count.
    v = v;
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(held[1]->getReferenceCount(), 2u);

    Vector<Counted*> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    // Moving hands the references over, so the count stays at 2: one from v, one from moved.
    EXPECT_EQ(held[1]->getReferenceCount(), 2u);
}

TEST_F(VectorTest, AppendingItsOwnElementWhileGrowingIsSafe)
{
    Vector<Counted*> v;
    v.pushBack(items[0]);
    // The argument is read from the vector that is growing, so it has to stay usable when the
    // storage moves. In the end 21 references are the vector's and one is the test's.
    for (int i = 0; i < 20; ++i)
        v.pushBack(v.at(0));
    EXPECT_EQ(v.size(), 21u);
    EXPECT_EQ(items[0]->getReferenceCount(), 22u);
}

TEST_F(VectorTest, RefusesNull)
{
    Vector<Counted*> v;
    v.pushBack(nullptr);
    v.insert(0, nullptr);
    EXPECT_TRUE(v.empty());
}

TEST_F(VectorTest, StableSortKeepsEqualKeysInOrder)
{
    // Well over the size below which an unstable sort happens to keep order.
    std::vector<Counted*> arrival;
    std::map<const Counted*, int> key;
    Vector<Counted*> v;
    for (int i = 0; i < 100; ++i) {
        auto* item = new Counted();
        // Gives 0, 1, 2, 0, 1, 2 and so on, so equal keys are spread out and each occurs at least
        // 33 times.
        key[item] = (i * 7) % 3;
        arrival.push_back(item);
        v.pushBack(item);
        // Leaves the vector as the owner; the pointers in arrival stay valid as long as v does.
        item->release();
    }
    v.stableSort([&](const Counted* a, const Counted* b) { return key[a] < key[b]; });

    std::vector<Counted*> expected;
    // Builds the stable order directly: key by key, with the objects of one key in order of
    // arrival.
    for (int k = 0; k < 3; ++k) {
        for (Counted* item : arrival) {
            if (key[item] == k)
                expected.push_back(item);
        }
    }
    EXPECT_EQ(std::vector<Counted*>(v.begin(), v.end()), expected);
}

} // namespace
