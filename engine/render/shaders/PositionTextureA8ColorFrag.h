#pragma once
/// Fragment source for alpha-only textures: the vertex colour with its alpha scaled by the texel's.

namespace engine::shaders {

inline constexpr const char* POSITION_TEXTURE_A8_COLOR_FRAG = R"(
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
uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(u_Texture0, v_texCoord).a);
}
)";

} // namespace engine::shaders
