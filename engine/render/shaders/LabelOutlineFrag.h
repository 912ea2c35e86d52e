#pragma once
/// Fragment source for outlined text: the glyph's alpha holds the fill, its red channel the outline.

namespace engine::shaders {

inline constexpr const char* LABEL_OUTLINE_FRAG = R"(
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
uniform vec4 v_effectColor;
uniform vec4 v_textColor;

void main()
{
    vec4 texel = texture2D(u_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (outlineAlpha > 0.0) {
        vec4 color = v_textColor * fontAlpha + v_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    } else {
        discard;
    }
}
)";

} // namespace engine::shaders
