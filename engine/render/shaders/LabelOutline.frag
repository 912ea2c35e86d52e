// Fragment source for outlined text: the glyph's alpha holds the fill, its red channel the outline.
#ifdef GL_ES
precision lowp float;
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
