// Fragment source: the texel tinted by the vertex colour.
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_Texture0, v_texCoord);
}
