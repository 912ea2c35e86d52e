/*
 * Creates the GL view first and fetches the Director only once that has worked, so a failed window
 * returns null before the Director is asked for or given a view.
 */
#include "common/BenchWindow.h"

#include "engine/core/Director.h"
#include "engine/platform/GLView.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace bench {

engine::Director* openWindow(const char* title, float width, float height)
{
    engine::GLView* view = engine::GLView::createWithRect(title, engine::Rect(0, 0, width, height), 1.0f);
    if (!view) {
        std::fprintf(stderr, "no window\n");
        return nullptr;
    }
    // Frame times measure the engine, not the display's refresh.
    glfwSwapInterval(0);
    engine::Director* director = engine::Director::getInstance();
    director->attachView(view);
    return director;
}

} // namespace bench
