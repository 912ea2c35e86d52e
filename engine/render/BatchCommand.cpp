#include "engine/render/BatchCommand.h"

#include "engine/render/Material.h"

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
    // TODO(texture atlas): _textureId := the GL name of the atlas's texture.
}

void BatchCommand::execute() const
{
    Material::apply(_program, _modelView, _textureId, _blend);
    // TODO(texture atlas): _atlas->drawAllQuads() when there is an atlas.
}

} // namespace engine
