#pragma once
/// Vertex source for flat shapes: position through the model-view-projection matrix, one colour for every vertex from u_color.

namespace engine::shaders {

inline constexpr const char* POSITION_U_COLOR_VERT = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

} // namespace engine::shaders
