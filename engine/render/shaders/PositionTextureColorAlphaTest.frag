// Fragment source: the tinted texel, discarded where its alpha is at or below u_alpha_value (stencil masks).
#ifdef GL_ES
precision lowp float;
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
