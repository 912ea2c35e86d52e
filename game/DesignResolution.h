#pragma once
/// The design resolution the game lays its screens out in, chosen from the
/// window's frame size: 512 × 320 points, or 320 × 512 for a frame taller than
/// it is wide. The long side is fixed up to an aspect of 1.6 : 1; beyond that
/// the short side is, so the layout never runs off the frame.
///
/// Usage:
/// \code
/// DesignResolution design = DesignResolution::forFrame(view->getFrameSize());
/// view->setDesignResolutionSize(design.size.width, design.size.height, design.policy);
/// \endcode

#include "engine/base/Size.h"
#include "engine/platform/GLViewProtocol.h"

struct DesignResolution {
    engine::Size size;
    engine::GLViewProtocol::ResolutionPolicy policy = engine::GLViewProtocol::ResolutionPolicy::FIXED_HEIGHT;

    /// The design size and policy for a frame of `frame` pixels (compared in
    /// single precision, so 1024 × 640, exactly 1.6, keeps the fixed height).
    static DesignResolution forFrame(const engine::Size& frame);
};
