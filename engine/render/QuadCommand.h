#pragma once
/// Draws quads whose vertices the renderer moves to world space on the CPU.
///
/// Consecutive quad commands with the same material (program, texture and
/// blend pair) are drawn together with one draw call, whatever their
/// model-view matrices, because each command's matrix is applied to its
/// vertices before they join the shared buffer.
///
/// Does not retain the program and does not copy the quads: both must outlive
/// the render pass the command is queued for. The matrix is copied.
///
/// Usage:
/// \code
/// _quadCommand.init(_globalZOrder, texture->getName(), getShaderProgram(), _blendFunc,
///                   &_quad, 1, transform);
/// renderer->addCommand(&_quadCommand);
/// \endcode

#include "engine/base/Mat4.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderCommand.h"

#include <cstdint>

namespace engine {

class GLProgram;
struct TexturedQuad;

class QuadCommand : public RenderCommand {
public:
    /// No texture, no program, blending off, no quads, material id 0.
    QuadCommand();

    /// Store everything for this frame's draw (the matrix by copy, the quads by
    /// pointer) and compute the material id when the material changed since
    /// the last call. Called before each queueing.
    void init(float globalOrder, unsigned int textureId, GLProgram* program, const BlendFunc& blend,
              TexturedQuad* quads, int quadCount, const Mat4& modelView);

    /// Make the material current: the program with the built-in uniforms of
    /// the command's matrix, the texture on unit 0 and the blend pair.
    void applyMaterial() const;

    /// Hash of program object, blend pair and texture: equal ids batch together.
    std::uint32_t getMaterialId() const { return _materialId; }

    unsigned int getTextureId() const { return _textureId; }
    GLProgram* getProgram() const { return _program; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const TexturedQuad* getQuads() const { return _quads; }
    int getQuadCount() const { return _quadCount; }
    const Mat4& getModelView() const { return _modelView; }

private:
    void computeMaterialId();

    std::uint32_t _materialId = 0;
    bool _hasMaterialId = false;
    unsigned int _textureId = 0;
    GLProgram* _program = nullptr;
    unsigned int _programName = 0; ///< the program object the material id was made from
    BlendFunc _blend = BlendFunc::NONE;
    TexturedQuad* _quads = nullptr;
    int _quadCount = 0;
    Mat4 _modelView;
};

} // namespace engine
