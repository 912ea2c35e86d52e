#pragma once
/// A sprite that remembers its base state: the board pieces, the heroine, the
/// cursor and the title images.
///
/// Usage:
/// \code
/// ExSprite* cursor = ExSprite::create("cursor.png", getMouseLocationInView());
/// cursor->setBaseEnabled(false); // the skip leaves the pointer where it is
/// \endcode

#include "engine/nodes/Sprite.h"
#include "game/ui/ExProtocol.h"

#include <string>

class ExSprite : public engine::Sprite, public ExProtocol {
public:
    /// A new autoreleased sprite of the sprite-frame cache's frame `frameName`
    /// at `position`, which is also its base position; null (logged) when the
    /// frame is missing.
    static ExSprite* create(const std::string& frameName, const engine::Point& position);

protected:
    ExSprite() = default;

    /// The frame `frameName` at `position`, which becomes the whole base state.
    [[nodiscard]] bool initWithFrameAt(const std::string& frameName, const engine::Point& position);
};
