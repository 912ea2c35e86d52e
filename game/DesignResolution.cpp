/*
 * Turns a frame's orientation and aspect into a design size and the side that stays fixed.
 */
#include "game/DesignResolution.h"

namespace {
constexpr float LONG_SIDE = 512.0f;
constexpr float SHORT_SIDE = 320.0f;
constexpr float WIDEST_ASPECT = 1.6f;
} // namespace

DesignResolution DesignResolution::forFrame(const engine::Size& frame)
{
    using Policy = engine::GLViewProtocol::ResolutionPolicy;
    const float w = frame.width;
    const float h = frame.height;
    const bool portrait = h > w;
    // 1024 × 768 has an aspect of 1.33, so the width is fixed; 1920 × 1080, at 1.78, fixes the
    // height.
    const bool fixWidth = (portrait && h / w > WIDEST_ASPECT) || (w > h && w / h < WIDEST_ASPECT);
    DesignResolution design;
    design.size = portrait ? engine::Size(SHORT_SIDE, LONG_SIDE) : engine::Size(LONG_SIDE, SHORT_SIDE);
    design.policy = fixWidth ? Policy::FIXED_WIDTH : Policy::FIXED_HEIGHT;
    return design;
}
