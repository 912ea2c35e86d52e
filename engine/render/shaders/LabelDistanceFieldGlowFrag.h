#pragma once
/// Fragment source for distance-field text with a glow of v_effectColor fading out beyond the contour.

namespace engine::shaders {

inline constexpr const char* LABEL_DISTANCE_FIELD_GLOW_FRAG = R"(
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
    float dist = texture2D(u_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float glow = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = v_effectColor * (1.0 - alpha) + v_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, glow) * color.a);
}
)";

} // namespace engine::shaders
