/*
 * Creates the shared cache on first request and drops it on demand; a later request then starts
 * with an empty one.
 */
#include "engine/nodes/AnimationCache.h"

namespace engine {

namespace {
AnimationCache* instance = nullptr;
} // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (!instance)
        instance = new AnimationCache();
    return instance;
}

void AnimationCache::destroyInstance()
{
    if (!instance)
        return;
    AnimationCache* cache = instance;
    // Cleared before the release, so the pointer never refers to a released cache.
    instance = nullptr;
    cache->release();
}

} // namespace engine
