// idle: the paced run loop showing a static scene (a backdrop and N resting
// discs) at 60 frames a second for SECONDS seconds; prints the whole
// process's CPU time per second beside the CPU time its frames alone took.
//   idle SECONDS [N]
// An idle title screen should cost little more than its frames: the wait
// between them sleeps instead of spinning.

#include "common/BunnyField.h"
#include "common/DirectorBench.h"
#include "common/ProcessUsage.h"

#include "engine/core/Director.h"
#include "engine/core/DirectorLoopHost.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MainLoopHost.h"
#include "engine/render/Texture2D.h"
#include "engine/text/EngineAssembly.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double FRAMES_PER_SECOND = 60.0;

/// The Director's own loop host, with the frames counted and timed; asks the
/// loop to stop once the frames are done. The measured stretch runs from the
/// first frame's start to the last one's, so the start-up and the purge stay
/// out of it while every wait between frames is in.
class MeasuringHost : public engine::MainLoopHost {
public:
    explicit MeasuringHost(int frames) : _framesLeft(frames) {}

    bool retainView() override { return _inner.retainView(); }
    void releaseView() override { _inner.releaseView(); }
    bool isViewWindowOpen() override { return _inner.isViewWindowOpen(); }
    bool isCloseRequested() override { return _framesLeft <= 0 || _inner.isCloseRequested(); }
    void pollEvents() override { _inner.pollEvents(); }
    void requestEnd() override { _inner.requestEnd(); }

    void runFrame() override
    {
        const bench::ProcessUsage before = bench::ProcessUsage::now();
        const Clock::time_point wall = Clock::now();
        if (framesRun == 0) {
            _first = before;
            _firstWall = wall;
        } else {
            stretchCpuMicroseconds = before.since(_first).cpuMicroseconds;
            stretchSeconds = std::chrono::duration<double>(wall - _firstWall).count();
            frameCpuMicroseconds = _frameCpuSoFar;
        }
        _inner.runFrame();
        _frameCpuSoFar += bench::ProcessUsage::now().since(before).cpuMicroseconds;
        --_framesLeft;
        ++framesRun;
    }

    int framesRun = 0;
    double stretchSeconds = 0.0;         ///< wall time from the first frame's start to the last one's
    double stretchCpuMicroseconds = 0.0; ///< process CPU time over that stretch
    double frameCpuMicroseconds = 0.0;   ///< of which the frames (all but the last) took

private:
    using Clock = std::chrono::steady_clock;
    engine::DirectorLoopHost _inner;
    int _framesLeft;
    bench::ProcessUsage _first;
    Clock::time_point _firstWall;
    double _frameCpuSoFar = 0.0;
};

class IdleApplication : public engine::Application {
public:
    explicit IdleApplication(int count) : _count(count) {}

    bool onLaunch() override
    {
        // First: the Director hands the view its graphics.
        engine::Director* director = engine::Director::getInstance();
        engine::GLView* view = engine::GLView::createWithRect(
            "idle", engine::Rect(0, 0, bench::BunnyField::WIDTH, bench::BunnyField::HEIGHT), 1.0f);
        if (!view) {
            std::fprintf(stderr, "no window\n");
            return false;
        }
        director->attachView(view);
        // The texture needs the view: its size is checked against the GL limits.
        engine::Texture2D* disc = bench::textureFromPixels(bench::BunnyField::discPixels(), bench::BunnyField::DISC_SIZE,
                                                            bench::BunnyField::DISC_SIZE);
        if (!disc) {
            std::fprintf(stderr, "no disc texture\n");
            return false;
        }
        director->setAnimationInterval(1.0 / FRAMES_PER_SECOND);
        director->runWithScene(makeScene(disc));
        disc->release();
        return true;
    }
    void onEnterBackground() override {}
    void onEnterForeground() override {}

private:
    engine::Scene* makeScene(engine::Texture2D* disc) const
    {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::createWithColor(engine::Color4B(30, 30, 40, 255)));
        const bench::BunnyField field(_count);
        for (const bench::Bunny& bunny : field.bunnies()) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(disc);
            sprite->setColor(engine::Color3B(bunny.r, bunny.g, bunny.b));
            sprite->setPosition(engine::Point(bunny.x, bunny.y));
            scene->addChild(sprite);
        }
        return scene;
    }

    int _count;
};

} // namespace

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 0.0;
    const int count = argc >= 3 ? std::atoi(argv[2]) : 100;
    if (argc < 2 || argc > 3 || seconds <= 0.0 || count < 0) {
        std::fprintf(stderr, "usage: %s SECONDS [N]\n", argc > 0 ? argv[0] : "idle");
        return 2;
    }
    IdleApplication app(count);
    MeasuringHost host(int(seconds * FRAMES_PER_SECOND));
    app.setMainLoopHost(&host);

    if (app.run() != engine::Application::EXIT_NORMAL || host.stretchSeconds <= 0.0)
        return 1;
    const double measured = host.stretchSeconds;
    std::printf("engine=zorvelle mode=idle n=%d frames=%d seconds=%.2f fps=%.1f cpu_ms_per_s=%.2f "
                "frame_cpu_ms_per_s=%.2f cpu_over_frames=%.2f\n",
                count, host.framesRun, measured, (host.framesRun - 1) / measured,
                host.stretchCpuMicroseconds / 1e3 / measured, host.frameCpuMicroseconds / 1e3 / measured,
                host.frameCpuMicroseconds > 0 ? host.stretchCpuMicroseconds / host.frameCpuMicroseconds : 0.0);
    return 0;
}
