#pragma once
/// The questions the engine asks the OpenGL driver about itself, behind an
/// interface so that code probing the driver also runs on fixed answers.

namespace engine::platform {

class GLQueries {
public:
    virtual ~GLQueries() = default;

    /// glGetString(name): a text owned by the driver, or null.
    virtual const char* getString(unsigned int name) const = 0;

    /// glGetIntegerv(name) of a query that answers one integer.
    virtual int getInteger(unsigned int name) const = 0;

    /// The queries of the context current on the calling thread; a process-wide
    /// object that is never freed.
    static const GLQueries& current();
};

} // namespace engine::platform
