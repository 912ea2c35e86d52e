#pragma once
/// The application object: one per process, owner of the paced main loop.
///
/// The game derives its delegate from it and calls `run`, which launches the
/// game, runs Director frames no closer together than the frame interval
/// (sleeping in between) and purges the engine when the window closes.
///
/// Usage:
/// \code
/// int main() { AppDelegate app; return engine::Application::getInstance()->run(); }
/// \endcode

#include "engine/platform/ApplicationProtocol.h"

#include <cstdint>

namespace engine {

class MainLoopHost;

class Application : public ApplicationProtocol {
public:
    /// Process exit codes that `run` returns.
    static constexpr int EXIT_NORMAL = 0;
    static constexpr int EXIT_LAUNCH_FAILED = 1;

    Application();
    ~Application() override;

    /// The one application object, or null before it is made.
    static Application* getInstance();

    /// Launch and run the game to its end; returns the process exit code.
    int run();

    void setFrameInterval(double seconds) override;
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    int getPlatformCode() override { return 0; }

    /// Show or hide the emulator's control window (a per-user setting read by GL emulators).
    void setEmulatorControlWindowVisible(bool visible);

    /// Frame interval in counter ticks (0 until set).
    int64_t getFrameIntervalTicks() const { return _frameInterval; }

    /// Use `host` for the loop instead of the Director (not owned; null restores the Director).
    void setMainLoopHost(MainLoopHost* host) { _host = host; }

    /// The Director-backed host every application loops with unless told
    /// otherwise (not owned). The Director sits above this layer, so the
    /// engine's assembly hands it in when the program starts.
    static void setDefaultMainLoopHost(MainLoopHost* host);

private:
    MainLoopHost* loopHost();
    void runLoop(MainLoopHost& host);

    /// Sleep until shortly before the next frame is due, then yield the rest.
    void waitForNextFrame(int64_t now);

    int64_t _frameInterval = 0;
    int64_t _lastFrameTime = 0;
    MainLoopHost* _host = nullptr;
};

} // namespace engine
