// Fragment source for distance-field text: an edge smoothed over 0.04 on each side of the 0.5 contour.
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D u_Texture0;
uniform vec4 v_textColor;

void main()
{
    float dist = texture2D(u_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist) * v_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(v_textColor.rgb, alpha);
}
