/*
 * Brings a fresh OpenGL context to a usable state and passes viewport and scissor calls straight
 * to GL. Start-up runs in a fixed order: the version text is checked first and can refuse the
 * context, then GLEW fills its function pointers, and only then can a missing framebuffer function
 * be noticed and loaded through the caller's lookup. Loaded functions land in GLEW's own global
 * slots, so engine code calls glGenFramebuffers and its companions the same way wherever they came
 * from. The object itself keeps nothing between calls.
 */
#include "engine/render/GLViewGraphics.h"

#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

namespace engine {
namespace {

constexpr double MINIMUM_GL_VERSION = 1.5;

/// The leading number of a GL_VERSION text ("4.5 (Compatibility Profile) Mesa"
/// gives 4.5), read the same whatever the process's locale; 0 when there is none.
double leadingVersionNumber(const char* version)
{
    // The stream would otherwise take the global locale. Where that uses a decimal comma, "1.5"
    // would be read as 1 and a sufficient driver refused.
    std::istringstream in(version);
    in.imbue(std::locale::classic());
    double number = 0.0;
    // Text that does not start with a number ends up here: "OpenGL ES 3.2" gives 0 and so fails
    // the minimum.
    if (!(in >> number))
        return 0.0;
    return number;
}

/// False, after the message box, when the context's OpenGL is below 1.5 or
/// does not tell its version.
bool checkGLVersion()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null when no context is current, so the pointer is tested before it is
    // parsed.
    if (version && leadingVersionNumber(version) >= MINIMUM_GL_VERSION)
        return true;
    // A driver's version text has no fixed length; snprintf cuts the message to 255 characters
    // plus the terminator.
    char text[256];
    std::snprintf(text, sizeof(text),
                  "OpenGL 1.5 or higher is required (your version is %s). Please upgrade the driver of your video card.",
                  version ? version : "unknown");
    showMessageBox(text, "OpenGL version too old");
    return false;
}

/// Whether the context's extension string names `extension`.
bool hasExtension(const char* extension)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The names passed in lack the "GL_" prefix, which the substring search tolerates. A null list
    // counts as not supported.
    return extensions && std::strstr(extensions, extension);
}

/// One framebuffer function: its name without "gl" and where GLEW keeps it.
struct FramebufferFunction {
    const char* name;
    void (*store)(ViewGraphics::ProcAddress proc);
};

// The lambda captures nothing, so it converts to the plain function pointer in the struct.
// decltype casts the address to the exact type of its slot: GenFramebuffers is stored in
// __glewGenFramebuffers.
#define FRAMEBUFFER_FUNCTION(name)                                                                   \
    FramebufferFunction                                                                              \
    {                                                                                                \
        #name, [](ViewGraphics::ProcAddress proc) {                                                  \
            __glew##name = reinterpret_cast<decltype(__glew##name)>(proc);                           \
        }                                                                                            \
    }

const FramebufferFunction FRAMEBUFFER_FUNCTIONS[] = {
    FRAMEBUFFER_FUNCTION(IsRenderbuffer),
    FRAMEBUFFER_FUNCTION(BindRenderbuffer),
    FRAMEBUFFER_FUNCTION(DeleteRenderbuffers),
    FRAMEBUFFER_FUNCTION(GenRenderbuffers),
    FRAMEBUFFER_FUNCTION(RenderbufferStorage),
    FRAMEBUFFER_FUNCTION(GetRenderbufferParameteriv),
    FRAMEBUFFER_FUNCTION(IsFramebuffer),
    FRAMEBUFFER_FUNCTION(BindFramebuffer),
    FRAMEBUFFER_FUNCTION(DeleteFramebuffers),
    FRAMEBUFFER_FUNCTION(GenFramebuffers),
    FRAMEBUFFER_FUNCTION(CheckFramebufferStatus),
    FRAMEBUFFER_FUNCTION(FramebufferTexture1D),
    FRAMEBUFFER_FUNCTION(FramebufferTexture2D),
    FRAMEBUFFER_FUNCTION(FramebufferTexture3D),
    FRAMEBUFFER_FUNCTION(FramebufferRenderbuffer),
    FRAMEBUFFER_FUNCTION(GetFramebufferAttachmentParameteriv),
    FRAMEBUFFER_FUNCTION(GenerateMipmap),
};

#undef FRAMEBUFFER_FUNCTION

} // namespace

bool GLViewGraphics::startContext(ProcLookup lookup)
{
    if (!checkGLVersion())
        return false;
    // Failures here are reported to the user, but the game may still run.
    initGLExtensions(lookup);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    return true;
}

bool GLViewGraphics::initGLExtensions(ProcLookup lookup)
{
    // Without this GLEW skips entry points whose extension the driver does not list.
    glewExperimental = GL_TRUE;
    // Needs a current context, and must come before any call or test of a GLEW-managed pointer,
    // since those are null until it has run.
    GLenum result = glewInit();
    if (result != GLEW_OK) {
        showMessageBox(reinterpret_cast<const char*>(glewGetErrorString(result)), "OpenGL error");
        return false;
    }
    // These two lines only inform the log; neither result changes what happens next.
    log(GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader ? "Ready for GLSL" : "Not totally ready :(");
    log(glewIsSupported("GL_VERSION_2_0") ? "Ready for OpenGL 2.0" : "OpenGL 2.0 not supported");
    if (!loadFramebufferEntryPoints(lookup)) {
        showMessageBox("No OpenGL framebuffer support. Please upgrade the driver of your video card.",
                       "OpenGL error");
        return false;
    }
    return true;
}

bool GLViewGraphics::loadFramebufferEntryPoints(ProcLookup lookup)
{
    // This one pointer stands for the whole set, here and in the final check.
    if (glGenFramebuffers)
        return true;
    log("OpenGL: glGenFramebuffers is NULL, try to detect an extension");
    if (hasExtension("ARB_framebuffer_object")) {
        log("OpenGL: ARB_framebuffer_object is supported");
        // The ARB extension uses the core names, hence the empty suffix; the EXT functions carry
        // theirs, as in glGenFramebuffersEXT.
        loadFramebufferFunctions(lookup, "");
    } else if (hasExtension("EXT_framebuffer_object")) {
        log("OpenGL: EXT_framebuffer_object is supported");
        loadFramebufferFunctions(lookup, "EXT");
    } else {
        log("OpenGL: No framebuffers extension is supported");
        log("OpenGL: Any call to Fbo will crash!");
        return false;
    }
    // A driver that names the extension but lacks its functions has no framebuffers either.
    return glGenFramebuffers != nullptr;
}

void GLViewGraphics::loadFramebufferFunctions(ProcLookup lookup, const char* suffix)
{
    for (const FramebufferFunction& function : FRAMEBUFFER_FUNCTIONS) {
        std::string name = std::string("gl") + function.name + suffix;
        // The suffix is only part of the looked-up name, never of the slot. A null result is
        // stored as is.
        function.store(lookup(name.c_str()));
    }
}

void GLViewGraphics::setViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void GLViewGraphics::setScissor(int x, int y, int width, int height)
{
    glScissor(x, y, width, height);
}

bool GLViewGraphics::isScissorEnabled() const
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

void GLViewGraphics::getScissorBox(int box[4]) const
{
    // GL fills these in the order x, y, width, height.
    GLint values[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, values);
    for (int i = 0; i < 4; ++i)
        box[i] = values[i];
}

} // namespace engine
