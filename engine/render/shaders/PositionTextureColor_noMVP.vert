// Vertex source for vertices already in world space: position through the projection only, colour and texture coordinate passed on.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

void main()
{
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
