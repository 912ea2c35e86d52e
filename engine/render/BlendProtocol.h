#pragma once
/// What a node that blends what it draws lets callers choose: its blend pair.

#include "engine/render/BlendFunc.h"

namespace engine {

class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;

    /// The pair used when the node draws; (GL_ONE, GL_ZERO) turns blending off.
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace engine
