/*
 * Runs the frame loop and owns what it needs, from the scheduler and event dispatcher to the
 * renderer and debug console. A drawn frame measures the time step, updates the scheduler,
 * switches to a waiting scene, visits the scene tree, renders and swaps the buffers. Scene changes
 * and the shutdown are only recorded when asked for and take place at fixed points of the loop.
 * Attaching a view or changing its design size recomputes the window size, the statistics labels
 * and the projection. Lower layers get callbacks that point back here, so they are withdrawn on
 * destruction.
 */
#include "engine/core/Director.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/MatrixStacks.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Vec3.h"
#include "engine/core/ConsoleCommands.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/Console.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/GLContextQueries.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GLViewGraphics.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <functional>

namespace engine {
namespace {

Director* instance = nullptr;
Director::UpperLayers upperLayers;

constexpr std::size_t SCENE_STACK_RESERVE = 15;

// The 3D camera sits where a 60° field of view shows the window's height on the z = 0 plane.
constexpr float THREE_D_EYE_DIVISOR = 1.1566f;
constexpr float THREE_D_FIELD_OF_VIEW = 60.0f;
constexpr float THREE_D_NEAR = 10.0f;
constexpr float TWO_D_DEPTH = 1024.0f;

Director::Projection projectionFromName(const std::string& name)
{
    if (name == "2d")
        return Director::Projection::TWO_D;
    if (name == "custom")
        return Director::Projection::CUSTOM;
    return Director::Projection::THREE_D;
}

// Names a configuration may give for the texture default alpha pixel format;
// any other text leaves the format as it is.
void applyPixelFormatName(const std::string& name)
{
    using Format = Texture2D::PixelFormat;
    if (name == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Format::RGBA8888);
    else if (name == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Format::RGBA4444);
    else if (name == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Format::RGB5A1);
}

// In single precision, as the frame's delta time has always been computed.
float secondsBetween(const TimeValue& from, const TimeValue& to)
{
    // The integer parts are subtracted before the conversion, which keeps short intervals precise
    // in a float. The microsecond part may be negative: from 10 s 900000 µs to 11 s 100000 µs
    // gives -0.8 + 1 = 0.2.
    return static_cast<float>(to.microseconds - from.microseconds) / 1000000.0f
        + static_cast<float>(to.seconds - from.seconds);
}

} // namespace

// ---- creation and destruction ----------------------------------------------

void Director::setUpperLayers(const UpperLayers& layers)
{
    // The statistics factory is read while the Director is being created, so setting it after the
    // first getInstance does not change that Director. The tear-down hook is read only when the
    // purge happens.
    upperLayers = layers;
}

Director* Director::getInstance()
{
    if (!instance) {
        // The pointer is set before init runs, so code that init calls can ask for the instance
        // without creating a second one.
        instance = new DisplayLinkDirector();
        (void)instance->init();
    }
    return instance;
}

Director::Director() : _scenesStack(SCENE_STACK_RESERVE) {}

Director::~Director()
{
    // First: the console's thread queues work on the scheduler.
    deleteConsole();
    // A view that outlives the Director must not call back into it.
    connectView(_openGLView.get(), false);
    _nodeEventGraph.setRunningScene(nullptr);
    _runningScene.reset();
    _nextScene = nullptr;
    _scenesStack.clear();
    // Nodes still alive keep their own references to these, and may keep the
    // scheduler: it must not step a released manager.
    if (_actionManager && _scheduler)
        _scheduler->unschedulePerFrameUpdate(_actionManager.get());
    _actionManager.reset();
    _scheduler.reset();
    if (_eventDispatcher)
        _eventDispatcher->setNodeGraph(nullptr);
    _eventDispatcher.reset();
    _textureCache.reset();
    delete _renderer;
    PoolManager::destroyInstance();
    if (instance == this) {
        instance = nullptr;
        // What the Director handed the lower layers must not outlive it.
        Touch::setLocationConverter(nullptr);
        GLProgram::setTimeSource(nullptr);
        GLViewProtocol::setGraphics(nullptr);
    }
}

bool Director::init()
{
    readConfiguration();
    PoolManager::getInstance();
    getPerformanceTime(&_lastUpdate);
    createOwnedObjects();
    // Comes last because it hands out the scheduler, the texture cache and the view graphics,
    // which must exist by then.
    handDownToLowerLayers();
    return true;
}

void Director::handDownToLowerLayers()
{
    Touch::setLocationConverter([this](const Point& point) { return convertToGL(point); });
    Texture2D::setContentScaleFactor(_contentScaleFactor);
    // NOTE: the shaders' time still advances by whole frames, not by the clock,
    // but as the sum of each frame's own interval: the frame count times the
    // current interval would jump when the interval changes (a pause, a resume).
    GLProgram::setTimeSource([this] { return static_cast<float>(_shaderTime); });
    _textureCache->setTickScheduler(_scheduler.get());
    GLViewProtocol::setGraphics(_viewGraphics.get());
}

void Director::readConfiguration()
{
    Configuration* configuration = Configuration::getInstance();
    double fps = configuration->getValue("engine.fps", Value(60)).toDouble();
    _animationInterval = 1.0 / fps;
    _oldAnimationInterval = _animationInterval;
    _displayStats = configuration->getValue("engine.display_fps", Value(false)).toBool();
    _projection = projectionFromName(configuration->getValue("engine.gl.projection", Value("3d")).toString());
    applyPixelFormatName(configuration->getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).toString());
    Texture2D::setPVRImagesHavePremultipliedAlpha(
        configuration->getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).toBool());
}

void Director::setContentScaleFactor(float scale)
{
    _contentScaleFactor = scale;
    // Textures measure their size in points by it.
    Texture2D::setContentScaleFactor(scale);
}

void Director::createOwnedObjects()
{
    _scheduler = RefPtr<Scheduler>::adopt(new Scheduler());
    _actionManager = RefPtr<ActionManager>::adopt(new ActionManager());
    ActionManager* actionManager = _actionManager.get();
    // The callback holds a plain pointer to the manager. The same pointer is the key under which
    // the destructor unschedules it.
    _scheduler->schedulePerFrameUpdate([actionManager](float dt) { actionManager->update(dt); }, actionManager,
                                       Scheduler::systemPriority, false);
    _eventDispatcher = RefPtr<EventDispatcher>::adopt(new EventDispatcher());
    _eventDispatcher->setNodeGraph(&_nodeEventGraph);
    for (EventCustom* event : {&_eventAfterDraw, &_eventAfterVisit, &_eventAfterUpdate, &_eventProjectionChanged})
        event->setUserData(this);
    _renderer = new CommandRenderer();
    _textureCache = RefPtr<TextureCache>::adopt(new TextureCache());
    _viewGraphics = std::make_unique<GLViewGraphics>();
    if (upperLayers.makeStatsDisplay)
        _stats = upperLayers.makeStatsDisplay();
    Scheduler* scheduler = _scheduler.get();
    // Work from the console's thread reaches the engine through this runner. It holds a plain
    // scheduler pointer, so the scheduler must outlive the console.
    _console = new Console([scheduler](std::function<void()> work) { scheduler->runOnMainThread(std::move(work)); });
    _consoleCommands = new ConsoleCommands(*_console);
}

void Director::deleteConsole()
{
    // The commands go second because the console's callbacks point into them. Clearing both
    // pointers makes a second call do nothing.
    delete _console;
    _console = nullptr;
    delete _consoleCommands;
    _consoleCommands = nullptr;
}

// ---- scenes ----------------------------------------------------------------------

void Director::runWithScene(Scene* scene)
{
    if (!scene)
        ENGINE_FAIL_VOID("no scene");
    if (!_scenesStack.empty())
        ENGINE_FAIL_VOID("a scene runs already; use replaceScene");
    // There is no earlier scene to clean up. The new scene is only recorded here, and the next
    // drawn frame enters it.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
        ENGINE_FAIL_VOID("no scene");
    if (_scenesStack.empty())
        ENGINE_FAIL_VOID("no scene runs yet; use runWithScene");
    _sendCleanupToScene = true;
    // Inserting before erasing retains the new scene before the old one goes,
    // so replacing a scene by itself keeps it alive.
    const std::size_t top = _scenesStack.size() - 1;
    // With [A] on the stack, top is 0: inserting B gives [B, A], and erasing index 1 leaves [B].
    _scenesStack.insert(top, scene);
    _scenesStack.erase(top + 1);
    // A second replacement before the next switch overwrites this, and the scene in between is
    // never entered.
    _nextScene = scene;
}

void Director::setNextScene()
{
    // A transition exits the scene it replaces itself, and enters the scene
    // that replaces it before handing over; asked before the release below.
    const bool runningIsTransition = _runningScene && _runningScene->isTransitionScene();
    const bool nextIsTransition = _nextScene->isTransitionScene();
    if (_runningScene && !nextIsTransition) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene)
            _runningScene->cleanup();
    }
    _runningScene.reset(_nextScene);
    _nextScene = nullptr;
    // Set before the enter hooks run, so events dispatched from those hooks already find the new
    // scene.
    _nodeEventGraph.setRunningScene(_runningScene.get());
    if (_runningScene && !runningIsTransition) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// ---- frame control ------------------------------------------------------------------

void Director::pause()
{
    if (_paused)
        return;
    // The early return above protects this value: a second pause would save the slow paused
    // interval here, and resume could no longer restore the real one.
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(PAUSED_ANIMATION_INTERVAL);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    // The time spent paused must not reach the scheduler as one huge step, so the next frame's
    // delta is zero.
    _deltaTime = 0.0f;
    _nextDeltaTimeZero = true;
}

void Director::restartDeltaTime()
{
    getPerformanceTime(&_lastUpdate);
    _nextDeltaTimeZero = true;
}

void Director::calculateDeltaTime()
{
    TimeValue now;
    getPerformanceTime(&now);
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = secondsBetween(_lastUpdate, now);
        // Turns a negative interval, from a clock that went backwards, into zero.
        if (!(_deltaTime > 0.0f))
            _deltaTime = 0.0f;
    }
    _lastUpdate = now;
}

float Director::secondsSinceLastUpdate() const
{
    TimeValue now;
    getPerformanceTime(&now);
    return secondsBetween(_lastUpdate, now);
}

void Director::dispatchDirectorEvent(EventCustom& event)
{
    _eventDispatcher->dispatchEvent(&event);
}

void Director::renderFrame()
{
    calculateDeltaTime();
    if (!_paused) {
        // Updates run before the scene switch below, so a scene replaced during an update is
        // already exchanged when this frame is visited.
        _scheduler->update(_deltaTime);
        dispatchDirectorEvent(_eventAfterUpdate);
    } else {
        // Work queued by other threads (a console's "resume") must still arrive.
        _scheduler->runQueuedFunctions();
    }

    GLStateCache::clearFrame();

    if (_nextScene)
        setNextScene();

    setMatrixMode(MATRIX_MODE_MODELVIEW);
    // The frame's changes to the modelview stack sit above this push and go with the pop at the
    // end, so the stack does not grow from frame to frame.
    pushMatrix();
    if (_runningScene) {
        Mat4 identity;
        mat4Identity(&identity);
        _runningScene->visit(_renderer, identity, false);
        dispatchDirectorEvent(_eventAfterVisit);
    }
    // Must come before render, so that the statistics belong to this frame.
    if (_displayStats)
        drawStats();
    _renderer->render();
    dispatchDirectorEvent(_eventAfterDraw);
    setMatrixMode(MATRIX_MODE_MODELVIEW);
    popMatrix();

    ++_totalFrames;
    _shaderTime += _animationInterval;
    if (_openGLView)
        _openGLView->swapBuffers();
    // Measured from the start of this frame until after the buffer swap, so a wait inside the swap
    // counts too.
    if (_displayStats && _stats)
        _stats->setSecondsPerFrame(secondsSinceLastUpdate());
}

void Director::drawStats()
{
    if (_stats)
        _stats->draw(_renderer, _deltaTime);
}

// ---- the view and its geometry ---------------------------------------------------------

void Director::attachView(GLView* view)
{
    if (_openGLView == view)
        return;
    // Reads the current GL context, so the view's context must be current when the view is
    // attached.
    if (view)
        Configuration::getInstance()->probeGLCapabilities(GLContextQueries::current());
    // The old view is disconnected while it is still held, since the reset may delete it.
    connectView(_openGLView.get(), false);
    _openGLView.reset(view);
    connectView(view, true);
    applyDesignResolution();
    if (view)
        _renderer->initGLObjects();
}

void Director::connectView(GLView* view, bool connected)
{
    if (!view)
        return;
    view->setEventDispatcher(connected ? _eventDispatcher.get() : nullptr);
    view->setDesignResolutionObserver(connected ? std::function<void()>([this] { applyDesignResolution(); })
                                                : std::function<void()>());
}

void Director::applyDesignResolution()
{
    // Also runs as the view's observer of its design resolution. Without a view the size becomes
    // zero, the labels are released and the GL state is left alone.
    _winSizeInPoints = _openGLView ? _openGLView->getDesignResolutionSize() : Size::ZERO;
    createStatsLabels();
    if (_openGLView)
        applyGLDefaults();
}

void Director::createStatsLabels()
{
    if (!_stats)
        return;
    // Labels need the view's GL context.
    if (!_openGLView) {
        _stats->releaseLabels();
        return;
    }
    // Made anew on each change of the design size, because the visible origin they are placed by
    // may have moved.
    _stats->createLabels(getVisibleOrigin(), _contentScaleFactor, _textureCache.get());
}

void Director::applyGLDefaults()
{
    GLStateCache::blendFunc(BlendFunc::PREMULTIPLIED_ALPHA.src, BlendFunc::PREMULTIPLIED_ALPHA.dst);
    GLStateCache::setDepthTest(false);
    applyProjection(_projection);
    GLStateCache::setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::applyProjection(Projection projection)
{
    const float width = _winSizeInPoints.width;
    const float height = _winSizeInPoints.height;
    if (_openGLView)
        _openGLView->setViewportInPoints(0.0f, 0.0f, width, height);
    switch (projection) {
    case Projection::TWO_D: {
        Mat4 orthographic;
        // One unit is one point, with the origin at the lower left. The depth range reaches 1024
        // to either side of zero.
        mat4Orthographic(&orthographic, 0.0f, width, 0.0f, height, -TWO_D_DEPTH, TWO_D_DEPTH);
        setMatrixMode(MATRIX_MODE_PROJECTION);
        loadIdentityMatrix();
        multiplyMatrix(&orthographic);
        setMatrixMode(MATRIX_MODE_MODELVIEW);
        loadIdentityMatrix();
        break;
    }
    case Projection::THREE_D:
        loadThreeDProjection(width, height);
        break;
    // Leaves both matrices as they are; a listener to the event below can load its own.
    case Projection::CUSTOM:
        break;
    }
    _projection = projection;
    dispatchDirectorEvent(_eventProjectionChanged);
}

void Director::loadThreeDProjection(float width, float height)
{
    // Half the height over the eye distance is 1.1566 / 2 = 0.5783, about the tangent of 30°, half
    // the field of view. A height of 640 puts the eye at about 553, and the far plane at 553 + 320
    // = 873 lies 320 behind the z = 0 plane.
    const float zEye = height / THREE_D_EYE_DIVISOR;
    Mat4 perspective;
    mat4Perspective(&perspective, THREE_D_FIELD_OF_VIEW, width / height, THREE_D_NEAR, zEye + height / 2.0f);
    Vec3 eye{width / 2.0f, height / 2.0f, zEye};
    Vec3 centre{width / 2.0f, height / 2.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Mat4 lookAt;
    mat4LookAt(&lookAt, &eye, &centre, &up);
    setMatrixMode(MATRIX_MODE_PROJECTION);
    loadIdentityMatrix();
    multiplyMatrix(&perspective);
    // The camera goes into the projection stack too, so the modelview stack can start from the
    // identity.
    multiplyMatrix(&lookAt);
    setMatrixMode(MATRIX_MODE_MODELVIEW);
    loadIdentityMatrix();
}

Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Point Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Point::ZERO;
}

Point Director::convertToGL(const Point& point) const
{
    if (!_openGLView)
        ENGINE_FAIL(point, "no view");
    Mat4 projection;
    Mat4 modelView;
    getMatrix(MATRIX_MODE_PROJECTION, &projection);
    getMatrix(MATRIX_MODE_MODELVIEW, &modelView);
    Mat4 transform;
    // Combines the matrices as they stand at the call, so the result depends on the projection and
    // modelview loaded at that moment.
    mat4Multiply(&transform, &projection, &modelView);
    Mat4 inverse;
    const Size& design = _openGLView->getDesignResolutionSize();
    // The tests come first because m[15] and both design sizes are divisors below.
    if (!mat4Inverse(&inverse, &transform) || transform.m[15] == 0.0f || design.width == 0.0f
        || design.height == 0.0f)
        ENGINE_FAIL(point, "the view's transform cannot be inverted (design size %g x %g)", design.width,
                    design.height);
    // Maps the point, measured from the top left, to clip space from -1 to 1 with y turned
    // upwards. On a 960 x 640 design size (240, 160) becomes (-0.5, 0.5), which the 2D projection
    // with an identity modelview takes back to (240, 480). The third value is the depth at which
    // the origin lands, so the result lies in the z = 0 plane.
    Vec3 clip{2.0f * point.x / design.width - 1.0f, 1.0f - 2.0f * point.y / design.height,
              transform.m[14] / transform.m[15]};
    Vec3 glPoint;
    vec3TransformHomogeneous(&glPoint, &clip, &inverse);
    return Point(glPoint.x, glPoint.y);
}

// ---- the end ---------------------------------------------------------------------------------

void Director::releaseScenes()
{
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        // Unconditional here, while a scene switch cleans up only when the flag asks for it.
        _runningScene->cleanup();
        // The dispatcher must not walk a scene that is about to go.
        _nodeEventGraph.setRunningScene(nullptr);
        _runningScene.reset();
    }
    _nextScene = nullptr;
    _scenesStack.clear();
}

void Director::purgeDirector()
{
    if (upperLayers.purge) {
        upperLayers.purge(*this);
        return;
    }
    log("Director: no engine tear-down installed; only the Director is released");
    release();
}

// ---- DisplayLinkDirector ------------------------------------------------------------------

void DisplayLinkDirector::setAnimationInterval(double seconds)
{
    _animationInterval = seconds;
    // A running loop is restarted so that the application gets the new interval, which also makes
    // the next delta zero. A stopped one only stores the value, and startAnimation passes it on
    // later.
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
    restartDeltaTime();
    _invalid = false;
    if (Application* application = Application::getInstance())
        application->setFrameInterval(_animationInterval);
}

void DisplayLinkDirector::runFrame()
{
    if (_purgeDirectorInNextLoop) {
        // Cleared before the purge and followed by an immediate return, because the purge may
        // delete this object.
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_invalid) {
        // Nothing is drawn, but work queued by other threads (a console's "start") must still arrive.
        getScheduler()->runQueuedFunctions();
        return;
    }
    renderFrame();
    // Objects autoreleased during the frame lose that reference here, so one that is needed in the
    // next frame must be retained.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace engine
