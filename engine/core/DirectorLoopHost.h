#pragma once
/// The run loop's view of the real Director and its window.

#include "engine/base/RefPtr.h"
#include "engine/platform/MainLoopHost.h"

namespace engine {

class GLView;

class DirectorLoopHost : public MainLoopHost {
public:
    bool retainView() override;
    void releaseView() override;
    bool isViewWindowOpen() override;
    bool isCloseRequested() override;
    void runFrame() override;
    void pollEvents() override;
    void requestEnd() override;

private:
    RefPtr<GLView> _view;
};

} // namespace engine
