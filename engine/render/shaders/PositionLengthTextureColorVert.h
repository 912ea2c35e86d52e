#pragma once
/// Vertex source for round dots: colour premultiplied by its alpha, texture coordinate passed on as the offset from the centre.

namespace engine::shaders {

inline constexpr const char* POSITION_LENGTH_TEXTURE_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    v_fragmentColor = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
    gl_Position = u_MVPMatrix * a_position;
}
)";

} // namespace engine::shaders
