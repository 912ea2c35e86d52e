#include "engine/render/GLStateCache.h"

#include "engine/base/MatrixStacks.h"
#include "engine/render/GLProgram.h"

#include <GL/glew.h>

namespace engine::GLStateCache {
namespace {
// -1 means "not known": GL may hold anything, so the next call must be issued.
constexpr GLint UNKNOWN = -1;
constexpr int VERTEX_ATTRIB_COUNT = 3;

GLint currentProgram = UNKNOWN;
GLint boundTexture = UNKNOWN; // unit 0, the only unit the engine binds textures on
GLint activeTextureUnit = UNKNOWN;
GLint blendSource = UNKNOWN;
GLint blendDestination = UNKNOWN;
bool vertexAttribEnabled[VERTEX_ATTRIB_COUNT] = {};
} // namespace

void useProgram(GLuint program)
{
    if (static_cast<GLint>(program) == currentProgram)
        return;
    currentProgram = static_cast<GLint>(program);
    glUseProgram(program);
}

void deleteProgram(GLuint program)
{
    if (static_cast<GLint>(program) == currentProgram)
        currentProgram = UNKNOWN;
    glDeleteProgram(program);
}

void bindTexture2D(GLuint texture)
{
    if (static_cast<GLint>(texture) == boundTexture)
        return;
    boundTexture = static_cast<GLint>(texture);
    if (activeTextureUnit != GL_TEXTURE0) {
        activeTextureUnit = GL_TEXTURE0;
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture)
{
    if (static_cast<GLint>(texture) == boundTexture)
        boundTexture = UNKNOWN;
    glDeleteTextures(1, &texture);
}

void blendFunc(GLenum source, GLenum destination)
{
    if (static_cast<GLint>(source) == blendSource && static_cast<GLint>(destination) == blendDestination)
        return;
    blendSource = static_cast<GLint>(source);
    blendDestination = static_cast<GLint>(destination);
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
}

void enableVertexAttribs(unsigned int flags)
{
    for (int index = 0; index < VERTEX_ATTRIB_COUNT; ++index) {
        bool wanted = (flags & (1u << index)) != 0;
        if (wanted == vertexAttribEnabled[index])
            continue;
        vertexAttribEnabled[index] = wanted;
        if (wanted)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
}

void clearFrame()
{
    // NOTE: depth is cleared every frame, whether or not the depth test is on
    // now: a node may turn it on mid-frame and must not read the last frame's
    // depth. Stencil goes with it: the software rasteriser clears the packed
    // depth-stencil words fastest whole, and clipping resets its own stencil
    // layer before it draws anyway.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void setClearColor(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
}

void setDepthTest(bool enabled)
{
    if (enabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void drawColoredTriangleStrip(const float* positions, const float* colors, int count)
{
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
}

void invalidateStateCache()
{
    freeMatrixStacks();
    currentProgram = UNKNOWN;
    boundTexture = UNKNOWN;
    blendSource = UNKNOWN;
    blendDestination = UNKNOWN;
    for (bool& enabled : vertexAttribEnabled)
        enabled = false;
}

} // namespace engine::GLStateCache
