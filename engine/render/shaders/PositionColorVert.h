#pragma once
/// Vertex source: position through the model-view-projection matrix, colour passed on.

namespace engine::shaders {

inline constexpr const char* POSITION_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

} // namespace engine::shaders
