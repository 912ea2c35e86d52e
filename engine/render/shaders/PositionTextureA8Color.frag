// Fragment source for alpha-only textures: the vertex colour with its alpha scaled by the texel's.
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(u_Texture0, v_texCoord).a);
}
