#include "engine/text/EngineAssembly.h"

#include "engine/base/Configuration.h"
#include "engine/core/Director.h"
#include "engine/core/DirectorLoopHost.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/nodes/AnimationCache.h"
#include "engine/nodes/DirectorStats.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/Application.h"
#include "engine/platform/Console.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/CommandRenderer.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/PrimitiveDrawing.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontFNT.h"
#include "engine/text/FontFreeType.h"

#include <memory>

namespace engine {
namespace {

struct PurgeStep {
    const char* name;
    void (*run)(Director& director);
};

std::unique_ptr<StatsDisplay> makeStatsDisplay()
{
    return std::make_unique<DirectorStats>();
}

void purgeQuietly(Director& director)
{
    EngineAssembly::purge(director);
}

} // namespace

void EngineAssembly::install()
{
    static DirectorLoopHost loopHost;
    Director::setUpperLayers({&makeStatsDisplay, &purgeQuietly});
    Application::setDefaultMainLoopHost(&loopHost);
}

void EngineAssembly::purge(Director& director, const StepObserver& observer)
{
    // Captureless lambdas, so that the table stays plain data; as members'
    // bodies they may use the Director's private parts.
    static const PurgeStep steps[] = {
        {"timers", [](Director& d) { d._scheduler->unscheduleAll(); }},
        {"scenes", [](Director& d) { d.releaseScenes(); }},
        // A node with actions and the manager hold each other: a scene that
        // was waiting to run (never entered, never cleaned up) would stay.
        {"actions", [](Director& d) { d._actionManager->removeAllActions(); }},
        {"animation", [](Director& d) { d.stopAnimation(); }},
        {"stats labels",
         [](Director& d) {
             if (d._stats)
                 d._stats->releaseLabels();
         }},
        // The console's thread queues work for the Scheduler and reads the
        // file layer: it stops before either goes.
        {"console", [](Director& d) { d._console->stop(); }},
        // The loader thread reads files: it stops before the file layer goes.
        {"texture loader", [](Director& d) { d._textureCache->stopLoaderThread(); }},
        {"bitmap font cache", [](Director&) { FontFNT::purgeCachedData(); }},
        {"FreeType", [](Director&) { FontFreeType::shutdownFreeType(); }},
        {"primitive drawing", [](Director&) { PrimitiveDrawing::freeResources(); }},
        {"animation cache", [](Director&) { AnimationCache::destroyInstance(); }},
        {"sprite frame cache", [](Director&) { SpriteFrameCache::destroyInstance(); }},
        {"shader cache", [](Director&) { ShaderCache::destroyInstance(); }},
        {"file utils", [](Director&) { FileUtils::destroyInstance(); }},
        {"configuration", [](Director&) { Configuration::destroyInstance(); }},
        {"GL state cache", [](Director&) { GLStateCache::invalidateStateCache(); }},
        {"texture cache",
         [](Director& d) {
             d._textureCache.reset();
         }},
        // The renderer owns GL buffers: it goes while the view's context is still current.
        {"renderer",
         [](Director& d) {
             delete d._renderer;
             d._renderer = nullptr;
         }},
        {"view",
         [](Director& d) {
             if (!d._openGLView)
                 return;
             d.connectView(d._openGLView.get(), false);
             // end() drops the Director's reference to the view.
             d._openGLView.take()->end();
         }},
        {"director", [](Director& d) { d.release(); }},
    };
    for (const PurgeStep& step : steps) {
        if (observer)
            observer(step.name);
        step.run(director);
    }
}

} // namespace engine
