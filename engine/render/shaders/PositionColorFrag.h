#pragma once
/// Fragment source: the interpolated colour.

namespace engine::shaders {

inline constexpr const char* POSITION_COLOR_FRAG = R"(
#ifdef GL_ES
precision lowp float;
#endif

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

} // namespace engine::shaders
