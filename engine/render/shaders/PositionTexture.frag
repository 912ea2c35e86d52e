// Fragment source: the texel as it is.
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = texture2D(u_Texture0, v_texCoord);
}
