#pragma once
/// Fragment source: the texel as it is.

namespace engine::shaders {

inline constexpr const char* POSITION_TEXTURE_FRAG = R"(
#ifdef GL_ES
precision lowp float;
#endif

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = texture2D(u_Texture0, v_texCoord);
}
)";

} // namespace engine::shaders
