#pragma once
/// The driver questions answered by the GL context current on the calling thread.

#include "engine/base/GLQueries.h"

namespace engine {

class GLContextQueries : public GLQueries {
public:
    const char* getString(unsigned int name) const override;
    int getInteger(unsigned int name) const override;

    /// The queries of the context current on the calling thread; a process-wide
    /// object that is never freed.
    static const GLQueries& current();
};

} // namespace engine

/// Usage:
/// \code
/// Configuration::getInstance()->probeGLCapabilities(GLContextQueries::current());
/// \endcode
