/*
 * Checks that getInstance keeps returning one cache, that looking up names in a new cache gives
 * null, even for "", and that destroyInstance tolerates repetition.
 */
#include "engine/nodes/AnimationCache.h"

#include <gtest/gtest.h>

using engine::AnimationCache;

TEST(AnimationCacheTest, OneEmptyCacheUntilItIsDestroyed)
{
    AnimationCache* cache = AnimationCache::getInstance();
    EXPECT_EQ(AnimationCache::getInstance(), cache);
    for (const char* name : {"", "idle", "walk"})
        EXPECT_EQ(cache->getAnimation(name), nullptr) << name;
    AnimationCache::destroyInstance();
    AnimationCache::destroyInstance(); // a second call does nothing
}
