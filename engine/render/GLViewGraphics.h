#pragma once
/// The view's graphics on OpenGL: the start-up checks of a new context (its
/// version, GLEW, the framebuffer functions) and the viewport and scissor
/// calls. Holds no state; the Director owns one and hands it to the views.
///
/// Usage:
/// \code
/// GLViewGraphics graphics;
/// GLViewProtocol::setGraphics(&graphics);     // must outlive every use by a view
/// \endcode

#include "engine/platform/ViewGraphics.h"

namespace engine {

class GLViewGraphics : public ViewGraphics {
public:
    /// Check the version (OpenGL 1.5 or later, else a message box and false),
    /// start GLEW and the framebuffer functions (their failures are shown in
    /// a message box but leave the context usable) and turn on point sizes
    /// from the vertex program.
    [[nodiscard]] bool startContext(ProcLookup lookup) override;

    void setViewport(int x, int y, int width, int height) override;
    void setScissor(int x, int y, int width, int height) override;
    bool isScissorEnabled() const override;
    void getScissorBox(int box[4]) const override;

    /// Make glGenFramebuffers and its 16 companions callable, loading them
    /// through `lookup` from the ARB or EXT extension when the driver's core
    /// entry points are missing; false when none can be found.
    static bool loadFramebufferEntryPoints(ProcLookup lookup);

private:
    /// Start GLEW and make sure framebuffers can be used; a message box and
    /// false when not.
    static bool initGLExtensions(ProcLookup lookup);

    /// Load the 17 framebuffer functions named with `suffix` into GLEW's slots.
    static void loadFramebufferFunctions(ProcLookup lookup, const char* suffix);
};

} // namespace engine
