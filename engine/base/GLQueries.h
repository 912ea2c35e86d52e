#pragma once
/// The questions the engine asks the OpenGL driver about itself, behind an
/// interface so that code probing the driver also runs on fixed answers.
///
/// The names are the driver's own numbers, spelled out here so that the
/// layers below the renderer need no GL header; the renderer checks them
/// against GL's (see GLContextQueries, which answers for the current context).

namespace engine {

class GLQueries {
public:
    /// The names of the questions asked; the values of GL's constants.
    enum Name : unsigned int {
        VENDOR = 0x1F00,
        RENDERER = 0x1F01,
        VERSION = 0x1F02,
        EXTENSIONS = 0x1F03,
        MAX_TEXTURE_SIZE = 0x0D33,
        MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D,
    };

    virtual ~GLQueries() = default;

    /// glGetString(name): a text owned by the driver, or null.
    virtual const char* getString(unsigned int name) const = 0;

    /// glGetIntegerv(name) of a query that answers one integer.
    virtual int getInteger(unsigned int name) const = 0;
};

} // namespace engine
