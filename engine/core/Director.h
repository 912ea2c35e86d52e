#pragma once
/// The engine's singleton that owns the frame.
///
/// Each pass of the application's main loop calls `runFrame` once; a frame
/// either draws one picture or, after `end`, tears the engine down. The only
/// concrete class is DisplayLinkDirector.
///
/// Ownership: the Director owns the Scheduler, the action manager, the event
/// dispatcher, the renderer and the debug console (callers never replace
/// them), retains the
/// view, the running scene and every scene on its stack. The next scene is
/// only pointed at: it sits on the stack, which retains it.
///
/// `init` makes no GL call; GL work starts when a view is attached. Main
/// thread only: other threads reach the Director through the Scheduler's
/// `runOnMainThread`.

#include "engine/base/PerformanceTime.h"
#include "engine/base/Point.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/NodeEventGraph.h"
#include "engine/core/StatsDisplay.h"
#include "engine/core/Vector.h"
#include "engine/core/events/EventCustom.h"

#include <memory>

namespace engine {

class ActionManager;
class CommandRenderer;
class Console;
class ConsoleCommands;
class EventDispatcher;
class GLView;
class GLViewGraphics;
class Scene;
class Scheduler;
class TextureCache;

class Director : public Ref {
public:
    /// What the layers above the core add to every Director: the statistics
    /// display and the engine's ordered tear-down, which reaches caches above
    /// the core. The engine's assembly installs them when the program starts;
    /// a Director made without them shows no statistics and its purge only
    /// releases it.
    struct UpperLayers {
        std::unique_ptr<StatsDisplay> (*makeStatsDisplay)() = nullptr;
        void (*purge)(Director& director) = nullptr;
    };
    static void setUpperLayers(const UpperLayers& layers);

    /// The camera the Director sets up; the numbers are fixed.
    enum class Projection : int {
        TWO_D = 0,   ///< orthographic, one unit per point
        THREE_D = 1, ///< 60° perspective whose z = 0 plane fills the window
        CUSTOM = 2,  ///< the matrices are left to the caller
    };

    /// Names of the four events the frame sends; each carries the Director as user data.
    static constexpr const char* EVENT_PROJECTION_CHANGED = "director_projection_changed";
    static constexpr const char* EVENT_AFTER_DRAW = "director_after_draw";
    static constexpr const char* EVENT_AFTER_VISIT = "director_after_visit";
    static constexpr const char* EVENT_AFTER_UPDATE = "director_after_update";

    /// The interval the frames run at while paused: 4 frames per second.
    static constexpr double PAUSED_ANIMATION_INTERVAL = 0.25;

    /// The singleton; the first call makes a DisplayLinkDirector and initialises it.
    static Director* getInstance();

    /// Releases what the purge left: the running scene, the stack, the owned
    /// objects and the autorelease pools; clears the singleton.
    ~Director() override;

    /// Read the configuration defaults and create the owned objects; no GL call.
    /// Always true.
    [[nodiscard]] virtual bool init();

    /// Frame interval in seconds; restarts the animation when it runs.
    virtual void setAnimationInterval(double seconds) = 0;
    /// Frames do nothing (but run the main-thread queue) until `startAnimation`.
    virtual void stopAnimation() = 0;
    /// Resume frames with a zero first delta and hand the interval to the application.
    virtual void startAnimation() = 0;
    /// One pass of the main loop: the purge after `end`, else one picture.
    virtual void runFrame() = 0;

    // ---- scenes ---------------------------------------------------------

    /// Run the first scene (retained): it becomes running at the next frame and
    /// the animation starts. Refused with a log line for null or when a scene
    /// was run already.
    void runWithScene(Scene* scene);

    /// Put `scene` (retained) in place of the top of the stack; it becomes
    /// running at the next frame and the outgoing scene is cleaned up. Refused
    /// with a log line for null or when no scene was run yet.
    void replaceScene(Scene* scene);

    /// The scene drawn by the frames; null before the first frame after `runWithScene`.
    Scene* getRunningScene() const { return _runningScene.get(); }

    /// Whether the outgoing scene gets `cleanup` at the next switch (set by `replaceScene`).
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // ---- frame control ----------------------------------------------------

    /// Request the end; the next frame tears the engine down. Nothing else.
    void end() { _purgeDirectorInNextLoop = true; }

    /// Stop running the Scheduler and draw at 4 frames per second; a second
    /// call keeps the interval saved by the first.
    void pause();

    /// Undo `pause`: the saved interval again and a zero next delta. Nothing when not paused.
    void resume();

    bool isPaused() const { return _paused; }

    double getAnimationInterval() const { return _animationInterval; }

    /// Seconds between the last two frames (0 on the first after a start or resume).
    float getDeltaTime() const { return _deltaTime; }

    /// Frames drawn since start; shader time advances with it.
    unsigned int getTotalFrames() const { return _totalFrames; }

    /// Whether the statistics are shown.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }

    // ---- the view and its geometry ------------------------------------------

    /// Attach the window (retained): probes the GL capabilities, takes the
    /// view's design size as the window size, re-creates the statistics labels,
    /// applies the GL defaults and lets the renderer make its GL objects.
    /// Nothing for the view already attached; null detaches the view (window
    /// size zero, no GL call).
    void attachView(GLView* view);

    /// The attached view; null until `attachView`.
    GLView* getOpenGLView() const { return _openGLView.get(); }

    /// The view's design resolution changed: window size := the design size,
    /// re-create the statistics labels and re-apply the GL defaults (projection
    /// included). The view calls this; without a view the window size is zero.
    void applyDesignResolution();

    /// Blending (one, one minus source alpha), no depth test, the current
    /// projection and a black clear colour. Needs the view's GL context.
    void applyGLDefaults();

    /// Set the viewport to the window, load the matrices of `projection` (none
    /// for CUSTOM), store it and send "director_projection_changed".
    void applyProjection(Projection projection);
    Projection getProjection() const { return _projection; }

    /// Make the statistics labels afresh for the current window; without a
    /// view there are none.
    void createStatsLabels();

    /// The statistics display: its labels and counters; null without one.
    const StatsDisplay* getStatsDisplay() const { return _stats.get(); }

    /// The window size in points: the design resolution; zero until a view is attached.
    const Size& getWinSize() const { return _winSizeInPoints; }

    /// The window size times the content scale factor.
    Size getWinSizeInPixels() const;

    /// The part of the design area that shows, from the view; zero without a view.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    /// Pixels per point; 1 unless changed.
    float getContentScaleFactor() const { return _contentScaleFactor; }

    /// Change the pixels per point. Nothing in the engine or the game does;
    /// tests do, to check the point arithmetic of textures and fonts.
    void setContentScaleFactor(float scale);

    /// A point of the view (origin at its top left, in design points) in GL
    /// coordinates, through the current projection and model-view matrices.
    /// Without a view, or with singular matrices, logs and returns `point` unchanged.
    Point convertToGL(const Point& point) const;

    // ---- owned objects --------------------------------------------------

    /// The Scheduler that runs every timed callback (owned; nodes retain it).
    Scheduler* getScheduler() const { return _scheduler.get(); }

    /// The action manager (owned; nodes retain it); the scheduler steps it
    /// before every other per-frame update.
    ActionManager* getActionManager() const { return _actionManager.get(); }

    /// The event dispatcher (owned; nodes retain it).
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    /// The texture cache (owned); every texture loaded from a file goes through it.
    TextureCache* getTextureCache() const { return _textureCache.get(); }

    /// The renderer that nodes queue their commands on (owned).
    CommandRenderer* getRenderer() const { return _renderer; }

    /// The debug console (owned); it listens only once asked to.
    Console* getConsole() const { return _console; }

    /// Where the dispatcher learns the running scene; switching scenes sets it.
    NodeEventGraph& getNodeEventGraph() { return _nodeEventGraph; }

protected:
    Director();

    // The engine's tear-down runs the purge's steps in their order.
    friend class EngineAssembly;

    /// Draw one picture; see the frame order in the source.
    void renderFrame();

    /// Tear the engine down in order (the installed tear-down) and release the Director.
    void purgeDirector();

    /// Last update := now; the next delta is forced to 0.
    void restartDeltaTime();

    double _animationInterval = 1.0 / 60.0;
    bool _purgeDirectorInNextLoop = false;

private:
    /// Read "engine.fps", "engine.display_fps" and "engine.gl.projection".
    void readConfiguration();
    void createOwnedObjects();
    /// The time since the last frame, clamped at 0; 0 when forced.
    void calculateDeltaTime();
    /// Wall time since the last update, in seconds.
    float secondsSinceLastUpdate() const;
    /// Make the next scene the running one, exiting and entering as needed.
    void setNextScene();
    /// Update and draw the statistics labels; nothing until they exist.
    void drawStats();
    void dispatchDirectorEvent(EventCustom& event);
    /// Exit, clean up and release the running scene, then release the stack.
    void releaseScenes();
    /// Hand the view the dispatcher and the design-resolution observer; null takes them back.
    void connectView(GLView* view, bool connected);
    /// Give the layers below what they used to ask the Director for: the
    /// touches' location conversion, the content scale, the shader time, the
    /// scheduler that delivers loaded textures and the views' graphics.
    void handDownToLowerLayers();
    void loadThreeDProjection(float width, float height);
    /// Stop (if it listens) and delete the console, then its commands.
    void deleteConsole();

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    EventCustom _eventAfterDraw{EVENT_AFTER_DRAW};
    EventCustom _eventAfterVisit{EVENT_AFTER_VISIT};
    EventCustom _eventAfterUpdate{EVENT_AFTER_UPDATE};
    EventCustom _eventProjectionChanged{EVENT_PROJECTION_CHANGED};
    float _deltaTime = 0.0f;
    RefPtr<GLView> _openGLView;
    double _oldAnimationInterval = 1.0 / 60.0;
    bool _displayStats = false;
    bool _paused = false;
    unsigned int _totalFrames = 0;
    /// The shaders' time: each drawn frame adds the interval it was drawn at.
    double _shaderTime = 0.0;
    RefPtr<Scene> _runningScene;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    Vector<Scene*> _scenesStack;
    TimeValue _lastUpdate;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::THREE_D;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    CommandRenderer* _renderer = nullptr;
    RefPtr<TextureCache> _textureCache;
    Console* _console = nullptr;
    ConsoleCommands* _consoleCommands = nullptr;
    NodeEventGraph _nodeEventGraph;
    std::unique_ptr<StatsDisplay> _stats;
    std::unique_ptr<GLViewGraphics> _viewGraphics;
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

/// Usage:
/// \code
/// Director* director = Director::getInstance();
/// director->attachView(view);                 // retained; GL set-up happens here
/// director->runWithScene(firstScene);         // running from the next frame
/// ...
/// director->replaceScene(MenuScene::create()); // the old scene is exited and cleaned up
/// director->end();                            // the next frame purges the engine
/// \endcode
