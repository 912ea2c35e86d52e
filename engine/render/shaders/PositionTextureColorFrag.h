#pragma once
/// Fragment source: the texel tinted by the vertex colour.

namespace engine::shaders {

inline constexpr const char* POSITION_TEXTURE_COLOR_FRAG = R"(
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
    gl_FragColor = v_fragmentColor * texture2D(u_Texture0, v_texCoord);
}
)";

} // namespace engine::shaders
