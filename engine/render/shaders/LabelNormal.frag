// Fragment source for plain text: v_textColor with its alpha scaled by the glyph's coverage.
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D u_Texture0;
uniform vec4 v_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(v_textColor.rgb, v_textColor.a * texture2D(u_Texture0, v_texCoord).a);
}
