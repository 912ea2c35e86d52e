// particlemark: smoke particles against as many moving sprites of the same
// soft puff over a 1280 × 800 window; one result line per mode.
//   particlemark EMITTERS PER_EMITTER FRAMES [discard]
// particles: EMITTERS smoke systems of PER_EMITTER particles (4 points, 4 s
//            each, PER_EMITTER / 4 born a second), full before measuring.
// sprites:   as many free sprites as particles were alive, moved every frame.
// discard:   GL_RASTERIZER_DISCARD on, so the rasteriser's work drops out.
// engine_us runs from the last swap's return to "director_after_draw",
// update_us from there to "director_after_update"; engine_cpu_us is the main
// thread's CPU time over engine_us's span (steadier on a loaded machine: time
// the thread waits for a core does not count).

#include "common/BunnyField.h"
#include "common/DirectorBench.h"
#include "common/FrameTimes.h"

#include "engine/core/Director.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSmoke.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/text/EngineAssembly.h"

#include <GL/glew.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// A moment of the frame: wall clock and the main thread's CPU time.
struct Mark {
    Clock::time_point wall;
    double cpuMicroseconds = 0.0;

    static Mark now()
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return Mark{Clock::now(), double(cpu.tv_sec) * 1e6 + double(cpu.tv_nsec) / 1e3};
    }
};

constexpr float FRAME_STEP = 1.0f / 60;
constexpr float PARTICLE_SIZE = 4.0f;
constexpr float PARTICLE_LIFE = 4.0f;

struct Bench {
    int emitters = 0;
    int perEmitter = 0;
    int frames = 0;
    bool discard = false;
    engine::Director* director = nullptr;
    std::vector<engine::ParticleSmoke*> smokes; // held by the scene graph
    std::vector<engine::Sprite*> sprites;       // held by the scene graph
    bench::BunnyField* field = nullptr;
    Mark lastSwap, frameStart, afterUpdate, afterDraw;
    std::vector<double> engineTimes, updateTimes, engineCpuTimes;
    unsigned long long drawCalls = 0;
    unsigned long long quadsDrawn = 0;
    unsigned long long liveSum = 0; // what was alive (particles) or placed (sprites), summed over the frames
    engine::EventListenerCustom* updateListener = nullptr;
    engine::EventListenerCustom* drawListener = nullptr;
};

double microseconds(const Mark& from, const Mark& to)
{
    return std::chrono::duration<double, std::micro>(to.wall - from.wall).count();
}

bool parseArguments(int argc, char** argv, Bench& b)
{
    if (argc == 4 || argc == 5) {
        b.emitters = std::atoi(argv[1]);
        b.perEmitter = std::atoi(argv[2]);
        b.frames = std::atoi(argv[3]);
        b.discard = argc == 5 && std::string(argv[4]) == "discard";
    }
    if (b.emitters < 1 || b.perEmitter < 1 || b.frames < 1 || (argc == 5 && !b.discard)) {
        std::fprintf(stderr, "usage: %s EMITTERS PER_EMITTER FRAMES [discard]\n", argc > 0 ? argv[0] : "particlemark");
        return false;
    }
    return true;
}

engine::EventListenerCustom* listenFor(engine::Director* director, const char* event, Mark* when)
{
    auto* listener = engine::EventListenerCustom::create(event, [when](engine::EventCustom*) { *when = Mark::now(); });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

bool init(Bench& b)
{
    b.director = bench::openDirectorWindow("particlemark", bench::BunnyField::WIDTH, bench::BunnyField::HEIGHT);
    if (!b.director)
        return false;
    if (b.discard)
        glEnable(GL_RASTERIZER_DISCARD);
    b.updateListener = listenFor(b.director, engine::Director::EVENT_AFTER_UPDATE, &b.afterUpdate);
    b.drawListener = listenFor(b.director, engine::Director::EVENT_AFTER_DRAW, &b.afterDraw);
    return true;
}

/// A scene with one layer, run from the next frame on.
engine::Layer* runNewScene(Bench& b)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    if (b.director->getRunningScene())
        b.director->replaceScene(scene);
    else
        b.director->runWithScene(scene);
    return layer;
}

bool setUpParticles(Bench& b)
{
    engine::Layer* layer = runNewScene(b);
    const engine::Point centre(bench::BunnyField::WIDTH / 2, bench::BunnyField::HEIGHT / 2);
    for (int i = 0; i < b.emitters; ++i) {
        engine::ParticleSmoke* smoke = engine::ParticleSmoke::createWithTotalParticles(b.perEmitter);
        if (!smoke || !smoke->getTexture())
            return false;
        smoke->setStartSize(PARTICLE_SIZE);
        smoke->setStartSizeVar(0.0f);
        smoke->setLife(PARTICLE_LIFE);
        smoke->setLifeVar(0.0f);
        smoke->setEmissionRate(float(b.perEmitter) / PARTICLE_LIFE);
        smoke->setPosition(centre);
        smoke->setPosVar(centre);
        layer->addChild(smoke);
        b.smokes.push_back(smoke);
    }
    // Full before measuring: a whole life of fixed steps, and a little more.
    for (engine::ParticleSmoke* smoke : b.smokes) {
        for (float t = 0; t < PARTICLE_LIFE + 0.5f; t += FRAME_STEP)
            smoke->update(FRAME_STEP);
    }
    return true;
}

int liveParticles(const Bench& b)
{
    int live = 0;
    for (const engine::ParticleSmoke* smoke : b.smokes)
        live += smoke->getParticleCount();
    return live;
}

/// What a frame draws: the live particles, or the sprites once they replaced them.
int liveThisFrame(const Bench& b)
{
    return b.smokes.empty() ? int(b.sprites.size()) : liveParticles(b);
}

bool setUpSprites(Bench& b, int count)
{
    engine::Texture2D* puff = engine::ParticleSmoke::getDefaultTexture();
    if (!puff)
        return false;
    engine::Layer* layer = runNewScene(b);
    b.field = new bench::BunnyField(count);
    const float scale = PARTICLE_SIZE / puff->getContentSize().width;
    for (const bench::Bunny& bunny : b.field->bunnies()) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(puff);
        sprite->setScale(scale);
        sprite->setPosition(engine::Point(bunny.x, bunny.y));
        layer->addChild(sprite);
        b.sprites.push_back(sprite);
    }
    return true;
}

/// The sprites move in the frame, before the engine's update: it counts as update time.
void moveSprites(Bench& b)
{
    if (!b.field)
        return;
    b.field->step();
    const std::vector<bench::Bunny>& bunnies = b.field->bunnies();
    for (std::size_t i = 0; i < bunnies.size(); ++i)
        b.sprites[i]->setPosition(engine::Point(bunnies[i].x, bunnies[i].y));
}

/// One engine frame: schedules (the particles' update), visit, render and the swap.
void draw(Bench& b)
{
    b.director->runFrame();
    b.lastSwap = Mark::now();
}

// NOTE: the particles follow the real frame time, so their number moves from
// frame to frame (births come in lumps of a frame's length, and die together
// a life later): "live" is the mean over the measured frames, and the quads
// per draw are those drawn, not those alive before the run.
void measure(Bench& b, const char* mode)
{
    b.engineTimes.clear();
    b.updateTimes.clear();
    b.engineCpuTimes.clear();
    b.drawCalls = 0;
    b.quadsDrawn = 0;
    b.liveSum = 0;
    bench::FrameTimes times = bench::runFrames(
        b.frames,
        [&b] {
            b.frameStart = b.lastSwap; // the frame begins where the last swap returned
            moveSprites(b);
            draw(b);
        },
        [&b] {
            const engine::CommandRenderer* renderer = b.director->getRenderer();
            b.drawCalls += renderer->getDrawCallCount();
            b.quadsDrawn += renderer->getDrawnVertexCount() / engine::CommandRenderer::INDICES_PER_QUAD;
            b.liveSum += unsigned(liveThisFrame(b));
            b.engineTimes.push_back(microseconds(b.frameStart, b.afterDraw));
            b.updateTimes.push_back(microseconds(b.frameStart, b.afterUpdate));
            b.engineCpuTimes.push_back(b.afterDraw.cpuMicroseconds - b.frameStart.cpuMicroseconds);
        });
    const bench::Summary frame = times.summary();
    const double drawsPerFrame = double(b.drawCalls) / b.frames;
    const int live = int(double(b.liveSum) / b.frames + 0.5);
    std::printf("engine=zorvelle mode=%s emitters=%d per_emitter=%d live=%d frames=%zu mean_us=%.1f median_us=%.1f "
                "p95_us=%.1f engine_us=%.1f update_us=%.1f draw_calls_per_frame=%.2f quads_per_draw=%.1f "
                "engine_cpu_us=%.1f\n",
                mode, b.emitters, b.perEmitter, live, frame.count, frame.mean, frame.median, frame.p95,
                bench::summarise(b.engineTimes).mean, bench::summarise(b.updateTimes).mean, drawsPerFrame,
                b.drawCalls > 0 ? double(b.quadsDrawn) / double(b.drawCalls) : 0.0,
                bench::summarise(b.engineCpuTimes).mean);
    std::fflush(stdout);
}

void shutdown(Bench& b)
{
    delete b.field;
    if (!b.director)
        return;
    for (engine::EventListenerCustom* listener : {b.updateListener, b.drawListener}) {
        if (listener)
            b.director->getEventDispatcher()->removeEventListener(listener);
    }
    bench::closeDirector(b.director);
}

} // namespace

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    Bench b;
    if (!parseArguments(argc, argv, b))
        return 2;
    if (!init(b) || !setUpParticles(b)) {
        std::fprintf(stderr, "cannot set up the particles\n");
        shutdown(b);
        return 1;
    }
    const int live = liveParticles(b);
    measure(b, "particles");
    b.smokes.clear(); // the old scene goes with the next frame
    if (!setUpSprites(b, live)) {
        std::fprintf(stderr, "cannot set up the sprites\n");
        shutdown(b);
        return 1;
    }
    measure(b, "sprites");
    shutdown(b);
    return 0;
}
