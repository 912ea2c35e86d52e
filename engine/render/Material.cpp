/*
 * Makes the program current before its uniforms are set, as GL uniform calls act on the current
 * program; without a program only the texture and blend pair change.
 */
#include "engine/render/Material.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"

namespace engine::Material {

void apply(GLProgram* program, const Mat4& modelView, unsigned int textureId, const BlendFunc& blend)
{
    if (program) {
        program->use();
        program->setBuiltinUniformsWithMatrix(modelView);
    }
    GLStateCache::bindTexture2D(textureId);
    GLStateCache::blendFunc(blend.src, blend.dst);
}

} // namespace engine::Material
