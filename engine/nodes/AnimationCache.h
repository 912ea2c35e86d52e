#pragma once
/// The singleton store of named animations.
///
/// Usage:
/// \code
/// if (engine::Animation* idle = engine::AnimationCache::getInstance()->getAnimation("idle"))
///     sprite->runAction(engine::Animate::create(idle));
/// \endcode

#include "engine/base/Ref.h"
#include "engine/core/Map.h"
#include "engine/nodes/Animation.h"

#include <string>

namespace engine {

class AnimationCache : public Ref {
public:
    /// The singleton, created empty on first use.
    static AnimationCache* getInstance();

    /// Release the singleton and its animations; the Director's purge calls it.
    static void destroyInstance();

    /// The animation stored under `name` (kept by the cache), null when there is none.
    Animation* getAnimation(const std::string& name) const { return _animations.at(name); }

private:
    AnimationCache() = default;

    Map<std::string, Animation*> _animations;
};

} // namespace engine
