/*
 * Passes the main loop's calls on to the Director singleton and to the view, which is held from
 * retainView until releaseView.
 */
#include "engine/core/DirectorLoopHost.h"

#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"

namespace engine {

bool DirectorLoopHost::retainView()
{
    _view.reset(Director::getInstance()->getOpenGLView());
    return bool(_view);
}

void DirectorLoopHost::releaseView()
{
    _view.reset();
}

bool DirectorLoopHost::isViewWindowOpen()
{
    return _view && _view->isWindowOpen();
}

bool DirectorLoopHost::isCloseRequested()
{
    // A missing view counts as a close request, just as isViewWindowOpen counts it as not open.
    return !_view || _view->isCloseRequested();
}

void DirectorLoopHost::runFrame()
{
    Director::getInstance()->runFrame();
}

void DirectorLoopHost::pollEvents()
{
    if (_view)
        _view->pollEvents();
}

void DirectorLoopHost::requestEnd()
{
    Director::getInstance()->end();
}

} // namespace engine
