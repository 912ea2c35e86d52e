// Vertex source: position through the model-view-projection matrix, texture coordinate passed on.
attribute vec4 a_position;
attribute vec2 a_texCoord;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
