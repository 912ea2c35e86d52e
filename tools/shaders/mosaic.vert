// The splash logo's vertex stage. Sprite quads arrive already placed in the
// scene, so only the projection applies. The engine puts its uniform header
// (the matrices and time values) in front of this text.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
