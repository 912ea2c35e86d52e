/*
 * Draws filled polygons at once from the caller's memory, with one program and uniform location
 * held in file-level state. drawSolidRect builds four corners and passes them to drawSolidPolygon,
 * which calls lazyInit before each draw. freeResources resets that state, so a later draw fetches
 * both again.
 */
#include "engine/render/PrimitiveDrawing.h"

#include "engine/base/Color4F.h"
#include "engine/base/Fail.h"
#include "engine/base/Point.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderCache.h"

#include <GL/glew.h>

namespace engine::PrimitiveDrawing {
namespace {
// The vertices go to GL as tightly packed pairs of floats.
static_assert(sizeof(Point) == 2 * sizeof(float), "Point must be two packed floats");

// Set last in lazyInit, so a missing program leaves it false and the next draw tries again.
bool initialized = false;
GLProgram* program = nullptr;
GLint colorLocation = -1;
} // namespace

void lazyInit()
{
    if (initialized)
        return;
    program = ShaderCache::getInstance()->getProgram(BuiltinProgramKey::POSITION_U_COLOR);
    if (!program)
        ENGINE_FAIL_VOID("the program \"%s\" is missing", BuiltinProgramKey::POSITION_U_COLOR);
    // By hand: a file-level handle would let go at exit, after the GL context; freeResources does it in time.
    program->retain();
    colorLocation = program->getUniformLocation("u_color");
    initialized = true;
}

void freeResources()
{
    if (program)
        program->release();
    program = nullptr;
    colorLocation = -1;
    initialized = false;
}

void drawSolidPolygon(const Point* vertices, unsigned int count, const Color4F& color)
{
    lazyInit();
    if (!initialized || !vertices || count == 0)
        return;
    program->use();
    program->setBuiltinUniforms();
    const float rgba[] = {color.r, color.g, color.b, color.a};
    program->setUniform4fv(colorLocation, rgba, 1);
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POSITION);
    // GL reads the caller's array during the draw call below. No buffer may be bound to
    // GL_ARRAY_BUFFER here, or GL would take the pointer as an offset into it.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(count));
    RenderStats::addDrawStats(1, count);
}

void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color)
{
    // The corners run around the edge: (0, 0) and (4, 2) give (0, 0), (4, 0), (4, 2), (0, 2),
    // which the fan splits along the diagonal.
    const Point corners[] = {
        origin,
        Point(destination.x, origin.y),
        destination,
        Point(origin.x, destination.y),
    };
    drawSolidPolygon(corners, 4, color);
}

} // namespace engine::PrimitiveDrawing
