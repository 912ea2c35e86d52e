// Fragment source for distance-field text with a glow of v_effectColor fading out beyond the contour.
#ifdef GL_ES
precision lowp float;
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
