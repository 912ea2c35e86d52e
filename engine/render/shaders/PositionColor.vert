// Vertex source: position through the model-view-projection matrix, colour passed on.
attribute vec4 a_position;
attribute vec4 a_color;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
