#include "engine/core/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/TextureCache.h"

#include <GL/glew.h>

namespace engine {
namespace {
Director* instance = nullptr;
}

Director* Director::getInstance()
{
    if (!instance) {
        instance = new DisplayLinkDirector();
        instance->init();
    }
    return instance;
}

Director::~Director()
{
    // Nodes still alive keep their own references to these.
    if (_actionManager) {
        // Nodes still alive may keep the scheduler; it must not step a released manager.
        if (_scheduler)
            _scheduler->unschedulePerFrameUpdate(_actionManager);
        _actionManager->release();
    }
    if (_scheduler)
        _scheduler->release();
    if (_eventDispatcher) {
        _eventDispatcher->setNodeGraph(nullptr);
        _eventDispatcher->release();
    }
    if (_textureCache)
        _textureCache->release();
    PoolManager::destroyInstance();
    if (instance == this)
        instance = nullptr;
}

bool Director::init()
{
    PoolManager::getInstance();
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    ActionManager* actionManager = _actionManager;
    _scheduler->schedulePerFrameUpdate([actionManager](float dt) { actionManager->update(dt); }, actionManager,
                                       Scheduler::systemPriority, false);
    _eventDispatcher = new EventDispatcher();
    _eventDispatcher->setNodeGraph(&_nodeEventGraph);
    _textureCache = new TextureCache();
    return true;
}

void Director::setOpenGLView(GLView* view)
{
    if (view == _openGLView)
        return;
    if (view)
        view->retain();
    if (_openGLView)
        _openGLView->release();
    _openGLView = view;
}

void Director::renderFrame()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++_totalFrames;
    if (_openGLView)
        _openGLView->swapBuffers();
}

void Director::purgeDirector()
{
    stopAnimation();
    if (_openGLView) {
        // end() drops the Director's reference to the view.
        _openGLView->end();
        _openGLView = nullptr;
    }
    release();
}

void DisplayLinkDirector::setAnimationInterval(double seconds)
{
    _animationInterval = seconds;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::stopAnimation()
{
    _invalid = true;
}

void DisplayLinkDirector::startAnimation()
{
    _invalid = false;
    if (Application* application = Application::getInstance())
        application->setFrameInterval(_animationInterval);
}

void DisplayLinkDirector::runFrame()
{
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_invalid)
        return;
    renderFrame();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace engine
