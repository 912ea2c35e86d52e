/*
 * Passes the engine's driver questions straight to OpenGL, so each answer depends on the context
 * current on the calling thread.
 */
#include "engine/platform/GLQueries.h"

#include <GL/glew.h>

namespace engine::platform {
namespace {

class CurrentContextQueries : public GLQueries {
public:
    const char* getString(unsigned int name) const override
    {
        return reinterpret_cast<const char*>(glGetString(name));
    }

    int getInteger(unsigned int name) const override
    {
        // Preset to 0 because a query OpenGL rejects writes nothing.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
};

} // namespace

const GLQueries& GLQueries::current()
{
    static const CurrentContextQueries queries;
    return queries;
}

} // namespace engine::platform
