#pragma once
/// Draws a whole texture atlas with one call, vertices as the atlas stores them.
///
/// The matrix reaches the GPU only through the program's built-in uniforms.
/// The renderer draws the quads batched so far before it runs the command.
/// Does not retain the program or the atlas: both must outlive the render pass
/// the command is queued for. The matrix is copied.
///
/// Usage:
/// \code
/// _batchCommand.init(_globalZOrder, getShaderProgram(), _blendFunc, _textureAtlas, transform);
/// renderer->addCommand(&_batchCommand);
/// \endcode

#include "engine/base/Mat4.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderCommand.h"

namespace engine {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    /// No texture, no program, blending off, no atlas.
    BatchCommand();

    /// Store everything for this frame's draw; the texture is the atlas's.
    void init(float globalOrder, GLProgram* program, const BlendFunc& blend, TextureAtlas* atlas,
              const Mat4& modelView);

    /// Make the program, its built-in uniforms, the texture and the blend pair
    /// current, then draw every quad of the atlas.
    void execute() const;

    unsigned int getTextureId() const { return _textureId; }
    GLProgram* getProgram() const { return _program; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    TextureAtlas* getAtlas() const { return _atlas; }
    const Mat4& getModelView() const { return _modelView; }

private:
    unsigned int _textureId = 0;
    GLProgram* _program = nullptr;
    BlendFunc _blend = BlendFunc::NONE;
    TextureAtlas* _atlas = nullptr;
    Mat4 _modelView;
};

} // namespace engine
