#include "engine/platform/ScreenDpi.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace engine {
namespace {

constexpr int UNKNOWN_DPI = 96;

/// The primary monitor's width in pixels and millimetres; false when there
/// is no monitor (GLFW must be initialised).
bool readPrimaryMonitor(int& pixelsAcross, int& millimetresAcross)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor)
        return false;
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode)
        return false;
    int heightMillimetres = 0;
    glfwGetMonitorPhysicalSize(monitor, &millimetresAcross, &heightMillimetres);
    pixelsAcross = mode->width;
    return true;
}

int measureScreenDpi()
{
    int pixelsAcross = 0;
    int millimetresAcross = 0;
    if (!readPrimaryMonitor(pixelsAcross, millimetresAcross)
        && glfwGetError(nullptr) == GLFW_NOT_INITIALIZED) {
        // Asked before any window exists: start GLFW just for the question,
        // and leave it as it was found.
        if (glfwInit() == GLFW_TRUE) {
            readPrimaryMonitor(pixelsAcross, millimetresAcross);
            glfwTerminate();
        }
    }
    return dpiFromScreenWidth(pixelsAcross, millimetresAcross);
}

} // namespace

int dpiFromScreenWidth(int pixelsAcross, int millimetresAcross)
{
    if (pixelsAcross <= 0 || millimetresAcross <= 0)
        return UNKNOWN_DPI;
    return static_cast<int>(pixelsAcross * 254.0 / millimetresAcross / 10.0);
}

int getScreenDpi()
{
    static int dpi = -1;
    if (dpi < 0)
        dpi = measureScreenDpi();
    return dpi;
}

} // namespace engine
