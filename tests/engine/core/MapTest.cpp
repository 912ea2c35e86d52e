/*
 * Checks how a map of reference-counted values retains, replaces and releases them. Values start
 * with one reference held by the test, and the tests watch either the count or the list of names
 * that grows as objects are destroyed.
 */
#include "engine/core/Map.h"

#include "support/Counted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Map;
using testing_support::Counted;

namespace {

using Names = std::vector<std::string>;

TEST(MapTest, RetainsValuesAndReleasesThemWhenDropped)
{
    Names destroyed;
    auto* a = new Counted(&destroyed, "a");
    auto* b = new Counted(&destroyed, "b");
    {
        Map<std::string, Counted*> map;
        map.insert("x", a);
        map.insert("y", b);
        // One reference is the test's own and one is the map's.
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(map.at("x"), a);
        EXPECT_EQ(map.at("z"), nullptr);
        EXPECT_TRUE(map.contains("y"));
        Names keys = map.keys();
        // Sorted because the test does not rely on the order in which the map lists its keys.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (Names{"x", "y"}));

        Map<std::string, Counted*> copy(map);
        // The copy retains the values itself, so b goes from 2 to 3; erasing it from the first map
        // brings it back to 2.
        EXPECT_EQ(b->getReferenceCount(), 3u);
        EXPECT_TRUE(map.erase("y"));
        EXPECT_FALSE(map.erase("y"));
        EXPECT_EQ(b->getReferenceCount(), 2u);
    }
    // Both maps are gone, leaving only the test's reference.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    b->release();
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST(MapTest, InsertReplacesTheValueUnderTheKey)
{
    Names destroyed;
    auto* old = new Counted(&destroyed, "old");
    auto* fresh = new Counted(&destroyed, "fresh");
    Map<int, Counted*> map;
    map.insert(1, old);
    // Leaves the map as sole owner, so replacing the value must destroy it at once.
    old->release();
    map.insert(1, fresh);
    fresh->release();
    EXPECT_EQ(destroyed, (Names{"old"}));
    EXPECT_EQ(map.at(1), fresh);
    EXPECT_EQ(map.size(), 1u);
}

TEST(MapTest, InsertingTheStoredValueAgainNeverFreesIt)
{
    Names destroyed;
    auto* only = new Counted(&destroyed, "only");
    Map<int, Counted*> map;
    map.insert(1, only);
    only->release();
    // The map holds the only reference, so releasing the old value before retaining the new one
    // would destroy the object being inserted.
    map.insert(1, map.at(1));
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(map.at(1)->getReferenceCount(), 1u);
    map.clear();
    EXPECT_EQ(destroyed, (Names{"only"}));
}

TEST(MapTest, RefusesNull)
{
    Map<int, Counted*> map;
    map.insert(1, nullptr);
    EXPECT_TRUE(map.empty());
}

} // namespace
