// screens: the game's own title and play screens (the scene classes the game
// runs, with the built assets) in the game's 1024 × 640 window: FRAMES frames
// of each once its entry is over, and the CPU time a frame costs: the main
// thread's (the engine's work and the GL calls it makes), the rest of the
// process's (llvmpipe's rasteriser threads above all), medians; then what the
// rasteriser threads and any other threads took a frame on average.
//   screens FRAMES [title|play ...]
// The game's clock moves 1/60 s a frame however long the frame took, so every
// run draws the same pictures; the frames themselves come as fast as they are
// made. The save the play screen writes goes to a temporary profile.

#include "common/DirectorBench.h"
#include "common/ProcessUsage.h"
#include "common/ThreadCpu.h"

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/EngineAssembly.h"
#include "game/DesignResolution.h"
#include "game/GameRandom.h"
#include "game/SoundManager.h"
#include "game/screens/MainMenuScene.h"
#include "game/screens/PlayScene.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float WINDOW_WIDTH = 1024.0f;
constexpr float WINDOW_HEIGHT = 640.0f;
constexpr std::int64_t FRAME_NANOSECONDS = 1'000'000'000 / 60;
/// Game time before the measured frames: every entry animation of both
/// screens (the title's 2.75 s, the play screen's 2.2 s intro) is over.
constexpr int ENTRY_FRAMES = 4 * 60;
constexpr int PLAYED_STAGE = 0;
const char* const ALL_SCREENS[] = {"title", "play"};

struct Bench {
    int frames = 0;
    std::vector<std::string> screens;
    std::string profile;
    engine::Director* director = nullptr;
    std::int64_t ticks = 1000'000'000'000;
};

/// One screen's measurements: medians of the frames, means of the thread kinds.
struct Result {
    bench::Summary wall;
    bench::Summary mainCpu;
    bench::Summary restCpu;
    double rasteriserCpu = 0.0;
    double otherCpu = 0.0;
    double drawCalls = 0.0;
};

/// A fresh profile for the game's save and settings, so that the player's own stays untouched.
bool makeProfile(Bench& b)
{
    char folder[] = "/tmp/zv-screens-XXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "no temporary profile folder\n");
        return false;
    }
    b.profile = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    return true;
}

/// The game's assets, its design resolution, and its sheet and font page with nearest filtering.
bool loadGameAssets(engine::Director* director)
{
    engine::GLView* view = director->getOpenGLView();
    const DesignResolution design = DesignResolution::forFrame(view->getFrameSize());
    view->setDesignResolutionSize(design.size.width, design.size.height, design.policy);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assets = std::string(ZV_BINARY_DIR) + "/assets/";
    files->setSearchPaths({assets + "Texture", assets + "Sound", assets + "Data"});
    files->setAssetExtension(".dat");
    files->setAssetKey(ZV_ASSET_KEY);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_sprites.dat");
    engine::Texture2D* sprites = director->getTextureCache()->getTextureForKey("sprites.dat");
    engine::Texture2D* font = director->getTextureCache()->addImageFromPath("kana_0.dat");
    if (!sprites || !font) {
        std::fprintf(stderr, "no sprite sheet or font page in %s\n", assets.c_str());
        return false;
    }
    sprites->setAliasTexParameters();
    font->setAliasTexParameters();
    return true;
}

bool init(Bench& b)
{
    if (!makeProfile(b))
        return false;
    b.director = bench::openDirectorWindow("screens", WINDOW_WIDTH, WINDOW_HEIGHT);
    if (!b.director || !loadGameAssets(b.director))
        return false;
    initRandom();
    engine::platform::setCounterOverride([&b] { return b.ticks; });
    return true;
}

/// A new scene holding the game's screen `name`; null when it cannot be made.
engine::Scene* makeScreen(const std::string& name)
{
    engine::Layer* screen = nullptr;
    if (name == "title")
        screen = MainMenuScene::create(MainMenuScene::TITLE);
    else if (name == "play")
        screen = PlayScene::create(PLAYED_STAGE);
    engine::Scene* scene = screen ? engine::Scene::create() : nullptr;
    if (scene)
        scene->addChild(screen);
    return scene;
}

void runFrame(Bench& b)
{
    b.ticks += FRAME_NANOSECONDS;
    b.director->runFrame();
}

/// Show `name`, run its entry, then FRAMES measured frames.
bool update(Bench& b, const std::string& name, Result& result)
{
    engine::Scene* scene = makeScreen(name);
    if (!scene) {
        std::fprintf(stderr, "%s: the screen cannot be made\n", name.c_str());
        return false;
    }
    if (b.director->getRunningScene())
        b.director->replaceScene(scene);
    else
        b.director->runWithScene(scene);
    for (int i = 0; i < ENTRY_FRAMES; ++i)
        runFrame(b);

    std::vector<double> wall, mainCpu, restCpu;
    unsigned long long drawCalls = 0;
    const bench::ThreadCpu threadsBefore = bench::ThreadCpu::now();
    for (int i = 0; i < b.frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double mainBefore = bench::callingThreadCpuMicroseconds();
        const double processBefore = bench::ProcessUsage::now().cpuMicroseconds;
        runFrame(b);
        const double main = bench::callingThreadCpuMicroseconds() - mainBefore;
        const double process = bench::ProcessUsage::now().cpuMicroseconds - processBefore;
        wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        mainCpu.push_back(main);
        restCpu.push_back(process - main);
        drawCalls += b.director->getRenderer()->getDrawCallCount();
    }
    const bench::ThreadCpu threads = bench::ThreadCpu::now().since(threadsBefore);
    result.wall = bench::summarise(wall);
    result.mainCpu = bench::summarise(mainCpu);
    result.restCpu = bench::summarise(restCpu);
    result.rasteriserCpu = threads.rasteriserMicroseconds / b.frames;
    result.otherCpu = threads.otherMicroseconds / b.frames;
    result.drawCalls = double(drawCalls) / b.frames;
    return true;
}

void draw(const Bench& b, const std::string& name, const Result& r)
{
    std::printf("engine=zorvelle bench=screens screen=%s frames=%d wall_median_us=%.0f main_cpu_median_us=%.0f "
                "rest_cpu_median_us=%.0f cpu_median_us=%.0f rasteriser_cpu_us_per_frame=%.0f "
                "other_cpu_us_per_frame=%.0f draw_calls_per_frame=%.1f\n",
                name.c_str(), b.frames, r.wall.median, r.mainCpu.median, r.restCpu.median,
                r.mainCpu.median + r.restCpu.median, r.rasteriserCpu, r.otherCpu, r.drawCalls);
    std::fflush(stdout);
}

void shutdown(Bench& b)
{
    bench::closeDirector(b.director);
    engine::platform::setCounterOverride(nullptr);
    SoundManager::destroyInstance();
    if (!b.profile.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(b.profile, ignored);
    }
}

bool parseArguments(int argc, char** argv, Bench& b)
{
    b.frames = argc >= 2 ? std::atoi(argv[1]) : 0;
    for (int i = 2; i < argc; ++i)
        b.screens.emplace_back(argv[i]);
    if (b.screens.empty())
        b.screens.assign(std::begin(ALL_SCREENS), std::end(ALL_SCREENS));
    bool known = true;
    for (const std::string& screen : b.screens)
        known = known && (screen == ALL_SCREENS[0] || screen == ALL_SCREENS[1]);
    if (b.frames < 1 || !known) {
        std::fprintf(stderr, "usage: %s FRAMES [title|play ...]\n", argc > 0 ? argv[0] : "screens");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    engine::EngineAssembly::install();
    Bench b;
    if (!parseArguments(argc, argv, b))
        return 2;
    if (!init(b)) {
        shutdown(b);
        return 1;
    }
    int status = 0;
    for (const std::string& screen : b.screens) {
        Result result;
        if (update(b, screen, result))
            draw(b, screen, result);
        else
            status = 1;
    }
    shutdown(b);
    return status;
}
