#pragma once
/// Fragment source: the tinted texel, discarded where its alpha is at or below u_alpha_value (stencil masks).

namespace engine::shaders {

inline constexpr const char* POSITION_TEXTURE_COLOR_ALPHA_TEST_FRAG = R"(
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
uniform float u_alpha_value;

void main()
{
    vec4 texel = texture2D(u_Texture0, v_texCoord);
    if (texel.a <= u_alpha_value)
        discard;
    gl_FragColor = texel * v_fragmentColor;
}
)";

} // namespace engine::shaders
