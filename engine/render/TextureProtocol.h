#pragma once
/// What a node that draws one texture lets callers choose: the texture and,
/// through `BlendProtocol`, the blend pair it is drawn with.

#include "engine/render/BlendProtocol.h"

namespace engine {

class Texture2D;

class TextureProtocol : public BlendProtocol {
public:
    /// The texture drawn; not retained for the caller.
    virtual Texture2D* getTexture() const = 0;
    /// Draw `texture` from now on; the node retains it.
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace engine
