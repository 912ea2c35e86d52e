// Fragment source: the texel tinted by the uniform u_color.
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D u_Texture0;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(u_Texture0, v_texCoord) * u_color;
}
