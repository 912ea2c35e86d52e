#pragma once
/// Vertex source: position through the model-view-projection matrix, texture coordinate passed on.

namespace engine::shaders {

inline constexpr const char* POSITION_TEXTURE_VERT = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

} // namespace engine::shaders
