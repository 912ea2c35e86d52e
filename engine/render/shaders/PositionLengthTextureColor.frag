// Fragment source for round dots: the colour inside the unit circle of the texture coordinates, nothing outside.
#ifdef GL_ES
precision lowp float;
#endif

void main()
{
    gl_FragColor = v_fragmentColor * step(0.0, 1.0 - length(v_texCoord));
}
