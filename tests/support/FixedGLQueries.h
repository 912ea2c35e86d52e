#pragma once

#include "engine/base/GLQueries.h"

#include <GL/glew.h>

#include <map>

namespace testing_support {

/// Fixed driver answers, keyed by the GL name asked for; unknown names answer
/// null or 0. Lets the Configuration be probed without a GL context.
class FixedGLQueries : public engine::GLQueries {
public:
    std::map<unsigned int, const char*> strings;
    std::map<unsigned int, int> integers;

    const char* getString(unsigned int name) const override
    {
        auto found = strings.find(name);
        return found != strings.end() ? found->second : nullptr;
    }
    int getInteger(unsigned int name) const override
    {
        auto found = integers.find(name);
        return found != integers.end() ? found->second : 0;
    }
};

/// A driver with fixed texts and limits and the given extension list (not copied).
inline FixedGLQueries driverWithExtensions(const char* extensions)
{
    FixedGLQueries queries;
    queries.strings = {{GL_VENDOR, "Vendor"}, {GL_RENDERER, "Renderer"}, {GL_VERSION, "2.1 Fixed"},
                       {GL_EXTENSIONS, extensions}};
    queries.integers = {{GL_MAX_TEXTURE_SIZE, 4096}, {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32}};
    return queries;
}

} // namespace testing_support
