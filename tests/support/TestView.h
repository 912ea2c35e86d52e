#pragma once
/// A real window for the window tests, opened with patience: Xvfb refuses
/// clients for a moment after its last one leaves, which another test program
/// running beside this one may just have been.

#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"

#include <chrono>
#include <thread>

namespace testing_support {

/// A `width` × `height` window titled `title`, tried for up to 5 s; null when
/// no display takes it. Makes the Director first when there is none: it hands
/// the views their graphics.
inline engine::GLView* openTestView(const char* title, float width, float height)
{
    engine::Director::getInstance();
    engine::GLView* view = nullptr;
    for (int attempt = 0; attempt < 50 && !view; ++attempt) {
        view = engine::GLView::createWithRect(title, engine::Rect(0, 0, width, height), 1.0f);
        if (!view)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return view;
}

} // namespace testing_support
