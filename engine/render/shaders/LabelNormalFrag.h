#pragma once
/// Fragment source for plain text: v_textColor with its alpha scaled by the glyph's coverage.

namespace engine::shaders {

inline constexpr const char* LABEL_NORMAL_FRAG = R"(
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
uniform vec4 v_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(v_textColor.rgb, v_textColor.a * texture2D(u_Texture0, v_texCoord).a);
}
)";

} // namespace engine::shaders
