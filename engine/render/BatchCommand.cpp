/*
 * Holds the state of one atlas draw: `init` stores the inputs for the frame, and `execute` applies
 * them as a material before drawing the atlas's quads.
 */
#include "engine/render/BatchCommand.h"

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

BatchCommand::BatchCommand() : RenderCommand(Type::Batch) {}

void BatchCommand::init(float globalOrder, GLProgram* program, const BlendFunc& blend,
                        TextureAtlas* atlas, const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _program = program;
    _blend = blend;
    _atlas = atlas;
    _modelView = modelView;
    // Read here, not in `execute`, so a texture the atlas gets later is seen only after the next
    // `init`. Without a texture the name is 0.
    const Texture2D* texture = atlas ? atlas->getTexture() : nullptr;
    _textureId = texture ? texture->getName() : 0;
}

void BatchCommand::execute() const
{
    Material::apply(_program, _modelView, _textureId, _blend);
    if (_atlas)
        _atlas->drawAllQuads();
}

} // namespace engine
