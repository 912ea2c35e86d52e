#pragma once
/// Which of the game's sprite frames a sprite shows, for the widget tests that
/// follow digits and animations frame by frame.

#include "engine/base/StringFormat.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"

#include <string>
#include <vector>

namespace testing_support {

/// The names `format` gives the numbers `from` to `to` (either way round), in that order.
inline std::vector<std::string> numberedNames(const char* format, int from, int to)
{
    std::vector<std::string> names;
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step)
        names.push_back(engine::formatString(format, i));
    return names;
}

/// The name among `names` of the cached frame `sprite` shows (its texture and
/// rectangle); "" when it shows none of them.
inline std::string shownFrame(const engine::Sprite* sprite, const std::vector<std::string>& names)
{
    const engine::Rect shown = sprite->getTextureRect();
    for (const std::string& name : names) {
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame && frame->getTexture() == sprite->getTexture() && frame->getRect().origin == shown.origin &&
            frame->getRect().size == shown.size)
            return name;
    }
    return "";
}

} // namespace testing_support
