/*
 * Checks the C-style array of counted objects: capacity, growth, lookup, removal and release. The
 * fixture creates three objects and keeps one reference to each, so a count of 2 means that the
 * array holds one as well. Objects log their names on destruction, which shows the order of
 * release. Each test creates its own array and TearDown frees whatever is left.
 */
#include "engine/base/RefArray.h"
#include "support/Counted.h"

#include <gtest/gtest.h>

using testing_support::Counted;

namespace {

class RefArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
            objects.push_back(new Counted(&destroyed, name));
    }
    // Works after any test: freeing accepts a null array, and the loop gives up the fixture's own
    // references. A test that has already released them must empty `objects` first.
    void TearDown() override
    {
        engine::refArrayFree(&array);
        for (Counted* object : objects)
            object->release();
    }
    void appendAll()
    {
        for (Counted* object : objects)
            engine::refArrayAppend(array, object);
    }

    std::vector<std::string> destroyed;
    std::vector<Counted*> objects;
    engine::RefArray* array = nullptr;
};

TEST_F(RefArrayTest, CapacityRule)
{
    struct Case {
        int requested;
        int expected;
    };
    // A request for 0 gets the default capacity of 7; others are taken as asked.
    for (Case c : {Case{0, 7}, Case{1, 1}, Case{10, 10}}) {
        engine::RefArray* made = engine::refArrayNew(c.requested);
        EXPECT_EQ(made->max, c.expected) << "requested " << c.requested;
        EXPECT_EQ(made->num, 0);
        for (int i = 0; i < made->max; ++i)
            EXPECT_EQ(made->arr[i], nullptr);
        engine::refArrayFree(&made);
    }
}

TEST_F(RefArrayTest, DoublingAndEnsureExtraKeepItems)
{
    array = engine::refArrayNew(0);
    appendAll();
    engine::refArrayDoubleCapacity(array);
    EXPECT_EQ(array->max, 14);
    // Three items plus 20 need 23 places; 14 is too few, so the capacity doubles once more to 28.
    engine::refArrayEnsureExtra(array, 20);
    EXPECT_EQ(array->max, 28);
    ASSERT_EQ(array->num, 3);
    EXPECT_EQ(array->arr[2], objects[2]);
}

TEST_F(RefArrayTest, AppendRetainsAndGrowsWhenFull)
{
    // Starts with one place, so the second append has to grow the array.
    array = engine::refArrayNew(1);
    appendAll();
    EXPECT_EQ(array->num, 3);
    EXPECT_GE(array->max, 3);
    EXPECT_EQ(objects[0]->getReferenceCount(), 2u);
}

TEST_F(RefArrayTest, ContainsAndIndexOf)
{
    array = engine::refArrayNew(0);
    engine::refArrayAppend(array, objects[0]);
    engine::refArrayAppend(array, objects[1]);
    // The same object may be stored twice; the lookup must then give the first place, 0 and not 2.
    engine::refArrayAppend(array, objects[0]);
    EXPECT_EQ(engine::refArrayIndexOf(array, objects[0]), 0);
    EXPECT_EQ(engine::refArrayIndexOf(array, objects[1]), 1);
    EXPECT_EQ(engine::refArrayIndexOf(array, objects[2]), -1);
    EXPECT_TRUE(engine::refArrayContains(array, objects[1]));
    EXPECT_FALSE(engine::refArrayContains(array, objects[2]));
}

TEST_F(RefArrayTest, RemoveAtKeepsOrderAndReleasesOnlyWhenAsked)
{
    array = engine::refArrayNew(0);
    appendAll();
    engine::refArrayRemoveAt(array, 0, false);
    EXPECT_EQ(objects[0]->getReferenceCount(), 2u); // the array's reference now belongs to us
    objects[0]->release();
    // The items moved down after the first removal, so index 0 is now the second object.
    engine::refArrayRemoveAt(array, 0, true);
    EXPECT_EQ(objects[1]->getReferenceCount(), 1u);
    ASSERT_EQ(array->num, 1);
    EXPECT_EQ(array->arr[0], objects[2]);
    engine::refArrayRemoveAt(array, 5, true); // out of range: nothing happens
    EXPECT_EQ(array->num, 1);
}

TEST_F(RefArrayTest, RemoveAllReleasesLastFirstAndKeepsCapacity)
{
    array = engine::refArrayNew(0);
    appendAll();
    std::vector<int> countsSeen;
    for (Counted* object : objects)
        object->release(); // the array holds the only references now
    // Runs during each object's destruction and notes the array's length at that moment. The
    // length must already leave out the dying item, hence 2, 1, 0 for three items.
    for (Counted* object : objects)
        object->onDestroy = [this, &countsSeen] { countsSeen.push_back(array->num); };
    // The fixture's references are gone, so TearDown must not release these objects again.
    objects.clear();
    engine::refArrayRemoveAll(array);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(countsSeen, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(array->num, 0);
    EXPECT_EQ(array->max, 7);
}

TEST_F(RefArrayTest, FreeReleasesItemsAndNullsTheHolder)
{
    array = engine::refArrayNew(0);
    appendAll();
    engine::refArrayFree(&array);
    EXPECT_EQ(array, nullptr);
    // Only the fixture's reference is left, so the array released its own exactly once.
    EXPECT_EQ(objects[0]->getReferenceCount(), 1u);
    engine::refArrayFree(&array); // a null holder is ignored
    engine::refArrayFree(nullptr);
}

} // namespace
