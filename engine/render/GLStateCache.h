#pragma once
/// Process-wide record of the GL state that drawing changes most often.
///
/// Every program change, 2D texture bind, blend change and vertex attribute
/// switch goes through here, and the GL call is only issued when it changes the
/// recorded state. Code that changes this state behind the cache's back must
/// call `invalidateStateCache`. Textures are always bound on unit 0. Main
/// thread only, no lock.
///
/// Usage:
/// \code
/// GLStateCache::useProgram(program->getProgram());
/// GLStateCache::bindTexture2D(texture);
/// GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
/// GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
/// \endcode

namespace engine::GLStateCache {

/// Bits of `enableVertexAttribs`, one per built-in vertex attribute.
constexpr unsigned int VERTEX_ATTRIB_FLAG_NONE = 0;
constexpr unsigned int VERTEX_ATTRIB_FLAG_POSITION = 1 << 0;
constexpr unsigned int VERTEX_ATTRIB_FLAG_COLOR = 1 << 1;
constexpr unsigned int VERTEX_ATTRIB_FLAG_TEX_COORDS = 1 << 2;
constexpr unsigned int VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
    VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORDS;

/// Make `program` current unless it already is.
void useProgram(unsigned int program);

/// Delete `program`; the current program is forgotten when it is this one.
void deleteProgram(unsigned int program);

/// Bind `texture` to GL_TEXTURE_2D of unit 0 unless it is bound there already.
void bindTexture2D(unsigned int texture);

/// Delete `texture`; unit 0's binding is forgotten when it is this one.
void deleteTexture(unsigned int texture);

/// Set the blend pair unless it is the current one. (GL_ONE, GL_ZERO) turns
/// blending off; any other pair turns it on.
void blendFunc(unsigned int source, unsigned int destination);

/// Enable the vertex attribute arrays 0, 1, 2 whose bit is set in `flags` and
/// disable the others, each only when its recorded state differs.
void enableVertexAttribs(unsigned int flags);

/// Clear the frame: the colour buffer to the clear colour, the depth and the
/// stencil buffers too, whatever the depth test's state.
void clearFrame();

/// The colour `clearFrame` fills the colour buffer with.
void setClearColor(float red, float green, float blue, float alpha);

/// Turn the depth test on or off.
void setDepthTest(bool enabled);

/// Draw `count` vertices as one triangle strip from client memory: positions
/// as 3 floats and colours as 4 floats a vertex, through the current program.
void drawColoredTriangleStrip(const float* positions, const float* colors, int count);

/// Forget everything recorded (program, texture, blend pair, attribute arrays)
/// and free the matrix stacks, so that the next calls issue their GL calls.
void invalidateStateCache();

} // namespace engine::GLStateCache
