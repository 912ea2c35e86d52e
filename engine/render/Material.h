#pragma once
/// Makes one draw's material current: program, built-in uniforms, texture and
/// blend pair, each through the GL state cache so unchanged state costs no GL
/// call. Shared by the commands that draw with a material of their own.

#include "engine/render/BlendFunc.h"

namespace engine {

class GLProgram;
struct Mat4;

namespace Material {

/// Use `program` (when there is one) with the built-in uniforms of
/// `modelView`, bind `textureId` on unit 0 and set the blend pair.
void apply(GLProgram* program, const Mat4& modelView, unsigned int textureId, const BlendFunc& blend);

} // namespace Material
} // namespace engine
