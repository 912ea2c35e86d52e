// Fragment source: the interpolated colour.
#ifdef GL_ES
precision lowp float;
#endif

void main()
{
    gl_FragColor = v_fragmentColor;
}
