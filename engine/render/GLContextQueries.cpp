/*
 * Answers the `GLQueries` questions with `glGetString` and `glGetIntegerv`, through one shared
 * object without state, so a call asks whichever context is current at that moment.
 */
#include "engine/render/GLContextQueries.h"

#include <GL/glew.h>

namespace engine {

// The getters pass `name` to GL untranslated, so a number that differed would ask another
// question.
static_assert(GLQueries::VENDOR == GL_VENDOR && GLQueries::RENDERER == GL_RENDERER
                  && GLQueries::VERSION == GL_VERSION && GLQueries::EXTENSIONS == GL_EXTENSIONS
                  && GLQueries::MAX_TEXTURE_SIZE == GL_MAX_TEXTURE_SIZE
                  && GLQueries::MAX_COMBINED_TEXTURE_IMAGE_UNITS == GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS,
              "the query names must be GL's numbers");

const char* GLContextQueries::getString(unsigned int name) const
{
    return reinterpret_cast<const char*>(glGetString(name));
}

int GLContextQueries::getInteger(unsigned int name) const
{
    // Stays 0 when GL rejects `name`, since a failed query writes nothing.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

const GLQueries& GLContextQueries::current()
{
    static const GLContextQueries queries;
    return queries;
}

} // namespace engine
