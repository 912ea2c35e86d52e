#include "engine/render/QuadCommand.h"

#include "engine/render/GLProgram.h"
#include "engine/render/Material.h"

#include <xxhash.h>

namespace engine {
namespace {
/// Writes `value` little-endian, so that ids do not depend on the host.
void putWord(unsigned char* out, std::uint32_t value)
{
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}
} // namespace

QuadCommand::QuadCommand() : RenderCommand(Type::Quad) {}

void QuadCommand::init(float globalOrder, unsigned int textureId, GLProgram* program,
                       const BlendFunc& blend, TexturedQuad* quads, int quadCount,
                       const Mat4& modelView)
{
    // Commands are re-initialised every frame, nearly always with the material
    // they had: hash only when one of its parts changed.
    const unsigned int programName = program ? program->getProgram() : 0;
    const bool materialChanged =
        !_hasMaterialId || textureId != _textureId || programName != _programName || blend != _blend;
    _globalOrder = globalOrder;
    _textureId = textureId;
    _program = program;
    _programName = programName;
    _blend = blend;
    _quads = quads;
    _quadCount = quadCount;
    _modelView = modelView;
    if (materialChanged)
        computeMaterialId();
}

void QuadCommand::computeMaterialId()
{
    // NOTE: the key holds both blend factors themselves, not a class of pairs:
    // commands batched together are drawn with the first one's blend pair, so
    // two different pairs must never share an id.
    unsigned char key[16];
    putWord(key, _programName);
    putWord(key + 4, _blend.src);
    putWord(key + 8, _blend.dst);
    putWord(key + 12, _textureId);
    _materialId = XXH32(key, sizeof key, 0);
    _hasMaterialId = true;
}

void QuadCommand::applyMaterial() const
{
    Material::apply(_program, _modelView, _textureId, _blend);
}

} // namespace engine
