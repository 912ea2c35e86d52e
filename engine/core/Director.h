#pragma once
/// The engine's singleton that owns the frame.
///
/// Each pass of the application's main loop calls `runFrame` once; a frame
/// either draws one picture or, after `end`, tears the engine down. The only
/// concrete class is DisplayLinkDirector.

#include "engine/base/Ref.h"
#include "engine/core/NodeEventGraph.h"

namespace engine {

class ActionManager;
class CommandRenderer;
class EventDispatcher;
class GLView;
class Scheduler;
class TextureCache;

class Director : public Ref {
public:
    /// The singleton; the first call makes a DisplayLinkDirector.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void runFrame() = 0;

    /// Attach the window (retained).
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }

    /// Request the end; the next frame tears the engine down.
    void end() { _purgeDirectorInNextLoop = true; }

    double getAnimationInterval() const { return _animationInterval; }

    /// The Scheduler that runs every timed callback (owned; nodes retain it).
    Scheduler* getScheduler() const { return _scheduler; }

    /// The action manager (owned; nodes retain it); the scheduler steps it
    /// before every other per-frame update.
    ActionManager* getActionManager() const { return _actionManager; }

    /// The event dispatcher (owned; nodes retain it).
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    /// The texture cache (owned); every texture loaded from a file goes through it.
    TextureCache* getTextureCache() const { return _textureCache; }

    /// The renderer that nodes queue their commands on.
    /// NOTE: null until the command renderer exists; init will create it.
    CommandRenderer* getRenderer() const { return _renderer; }

    /// Where the dispatcher learns the running scene; switching scenes sets it.
    NodeEventGraph& getNodeEventGraph() { return _nodeEventGraph; }

    /// Frames drawn since start; shader time advances with it.
    unsigned int getTotalFrames() const { return _totalFrames; }

    /// Pixels per point; 1.0, nothing changes it.
    float getContentScaleFactor() const { return _contentScaleFactor; }

protected:
    Director() = default;

    /// Draw one picture.
    void renderFrame();

    /// Tear the engine down in order and release the Director.
    void purgeDirector();

    bool _purgeDirectorInNextLoop = false;
    double _animationInterval = 1.0 / 60.0;
    unsigned int _totalFrames = 0;
    float _contentScaleFactor = 1.0f;
    GLView* _openGLView = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    CommandRenderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;
    NodeEventGraph _nodeEventGraph;
};

/// The Director whose frames follow the application's paced loop.
class DisplayLinkDirector : public Director {
public:
    void setAnimationInterval(double seconds) override;
    void stopAnimation() override;
    void startAnimation() override;
    void runFrame() override;

    bool isAnimationStopped() const { return _invalid; }

private:
    friend class Director;
    DisplayLinkDirector() = default;

    bool _invalid = false;
};

} // namespace engine
