// The splash logo as a mosaic. u_mosaicLevel counts down from 99 to 1: the
// picture is cut into (u_texSize / level) blocks across and down, each showing
// the colour at its centre, so high levels are coarse and level 1 is the
// plain picture.
uniform sampler2D u_Texture0;
uniform int u_mosaicLevel;
uniform vec2 u_texSize;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec2 uv = v_texCoord;
    if (u_mosaicLevel > 1) {
        vec2 blocks = max(u_texSize / float(u_mosaicLevel), vec2(1.0));
        uv = (floor(v_texCoord * blocks) + 0.5) / blocks;
    }
    gl_FragColor = v_fragmentColor * texture2D(u_Texture0, uv);
}
