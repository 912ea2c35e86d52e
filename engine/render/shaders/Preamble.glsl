// Begins every built-in source, vertex and fragment: what a vertex source
// hands on to its fragment source. A program whose stages leave one unused
// links without it. The default float precision is not set here: GL ES wants
// it in a fragment source only, where it is lowp; a vertex source keeps highp.
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

