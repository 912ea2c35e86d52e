// Vertex source for round dots: colour premultiplied by its alpha, texture coordinate passed on as the offset from the centre.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

void main()
{
    v_fragmentColor = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
    gl_Position = u_MVPMatrix * a_position;
}
