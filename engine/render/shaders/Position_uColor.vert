// Vertex source for flat shapes: position through the model-view-projection matrix, one colour for every vertex from u_color.
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
