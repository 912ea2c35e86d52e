/*
 * Runs a benchmark through the engine's Director, from opening the window to the closing frame.
 * The Director from openDirectorWindow is passed to runDirectorFrames, which times the caller's
 * update together with a full Director frame, and finally to closeDirector. Textures made here
 * belong to the caller.
 */
#include "common/DirectorBench.h"

#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/Texture2D.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace bench {

engine::Director* openDirectorWindow(const char* title, float width, float height)
{
    // First: the Director hands the view its graphics.
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::createWithRect(title, engine::Rect(0, 0, width, height), 1.0f);
    if (!view) {
        std::fprintf(stderr, "no window\n");
        return nullptr;
    }
    // Frames as fast as they come: the swap must not wait for the display.
    glfwSwapInterval(0);
    director->attachView(view);
    return director;
}

FrameTimes runDirectorFrames(engine::Director* director, int frames, const std::function<void()>& update,
                             double& drawCallsPerFrame)
{
    unsigned long long drawCalls = 0;
    // The draw count is read in the second callback, after the frame's time is marked, so warm-up
    // frames add nothing to the total.
    FrameTimes times = runFrames(
        frames,
        [director, &update] {
            update();
            director->runFrame();
        },
        [director, &drawCalls] { drawCalls += director->getRenderer()->getDrawCallCount(); });
    drawCallsPerFrame = frames > 0 ? double(drawCalls) / frames : 0.0;
    return times;
}

engine::Texture2D* textureFromPixels(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    auto* image = new engine::Image();
    auto* texture = new engine::Texture2D();
    // The texture is initialised only if the image accepted the pixels.
    const bool made = image->initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8, false)
                   && texture->initWithImage(image);
    // The image is needed only for the upload and is released on success and failure alike.
    image->release();
    if (!made) {
        texture->release();
        return nullptr;
    }
    return texture;
}

void closeDirector(engine::Director* director)
{
    if (!director)
        return;
    // Ending comes before the last runFrame, because that frame carries out the purge.
    director->end();
    director->runFrame();
}

} // namespace bench
