#pragma once
/// Fragment source for round dots: the colour inside the unit circle of the texture coordinates, nothing outside.

namespace engine::shaders {

inline constexpr const char* POSITION_LENGTH_TEXTURE_COLOR_FRAG = R"(
#ifdef GL_ES
precision lowp float;
#endif

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_FragColor = v_fragmentColor * step(0.0, 1.0 - length(v_texCoord));
}
)";

} // namespace engine::shaders
