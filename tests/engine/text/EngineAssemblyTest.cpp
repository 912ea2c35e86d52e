#include "engine/text/EngineAssembly.h"

#include "engine/base/Configuration.h"
#include "engine/core/Director.h"
#include "engine/core/actions/DelayTime.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/GLView.h"
#include "support/ChildProcess.h"
#include "support/DirectorViewFixture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_support::Log;
using testing_support::RecordingScene;

// The purge, run on a Director with a window and a running scene, records its
// steps and what happens to the scene in one log: the steps come in their
// fixed order, and each one does its work where it stands in that order.
class EngineAssemblyTest : public testing_support::DirectorViewFixture {};

TEST_F(EngineAssemblyTest, PurgeRunsItsStepsInTheirOrder)
{
    director->runWithScene(RecordingScene::create(&log, "scene"));
    director->runFrame();
    log.clear();
    view->retain(); // to see the view's end after the Director is gone

    engine::EngineAssembly::purge(*director, [this](const std::string& step) {
        log.push_back(step);
        // At the view's step the window is still open; it closes right after.
        if (step == "view")
            log.push_back(view->isWindowOpen() ? "window open" : "window closed");
    });

    const Log expected = {
        "timers", "scenes", "scene:exitStart", "scene:exit", "scene:cleanup", "scene:destroyed", "actions", "animation",
        "stats labels", "console", "texture loader", "bitmap font cache", "FreeType", "primitive drawing",
        "animation cache", "sprite frame cache", "shader cache", "file utils", "configuration", "GL state cache", "texture cache", "renderer", "view",
        "window open", "director"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(view->isWindowOpen());
    EXPECT_EQ(view->getEventDispatcher(), nullptr) << "the view no longer reaches the purged dispatcher";
    view->release();
}

// Each step tears down what it names and nothing else: whatever a later step
// takes away is still there, as the engine left it, when every earlier step
// runs (the loader thread still reads files when its step stops it).
TEST_F(EngineAssemblyTest, EachPartOfTheEngineLastsUntilItsOwnStep)
{
    director->runWithScene(RecordingScene::create(&log, "scene"));
    director->runFrame();
    const std::string marker = "purge-marker/";
    engine::FileUtils::getInstance()->setSearchPaths({marker});
    ASSERT_NE(engine::ShaderCache::getInstance()->getProgram(engine::BuiltinProgramKey::POSITION_TEXTURE_COLOR),
              nullptr);
    view->retain(); // to look at its window up to its step

    // NOTE: a singleton asked for after it went would come back empty: each
    // one is only looked at up to its own step.
    struct Part {
        const char* step;
        std::function<bool()> isAsLeft;
    };
    const Part parts[] = {
        {"scenes", [this] { return director->getRunningScene() != nullptr; }},
        {"file utils",
         [&marker] {
             const std::vector<std::string>& paths = engine::FileUtils::getInstance()->getSearchPaths();
             return std::any_of(paths.begin(), paths.end(),
                                [&marker](const std::string& path) { return path.find(marker) != std::string::npos; });
         }},
        {"configuration",
         [] { return engine::Configuration::getInstance()->getValue("gl.vendor").getType() == engine::Value::Type::STRING; }},
        {"shader cache", [] { return engine::ShaderCache::getInstance()->getBuiltCount() > 0; }},
        {"texture cache", [this] { return director->getTextureCache() != nullptr; }},
        {"renderer", [this] { return director->getRenderer() != nullptr; }},
        {"view", [this] { return view->isWindowOpen(); }},
    };
    std::vector<bool> done(std::size(parts), false);
    Log early;
    engine::EngineAssembly::purge(*director, [&](const std::string& step) {
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            if (done[i])
                continue;
            if (!parts[i].isAsLeft())
                early.push_back(std::string(parts[i].step) + " gone before the step \"" + step + "\"");
            done[i] = step == parts[i].step;
        }
    });
    view->release();

    EXPECT_EQ(early, Log{});
    EXPECT_EQ(done, std::vector<bool>(std::size(parts), true)) << "every part was looked at up to its step";
}

TEST_F(EngineAssemblyTest, PurgeFreesASceneThatWasWaitingToRunWithItsActions)
{
    director->runWithScene(RecordingScene::create(&log, "running"));
    director->runFrame();
    RecordingScene* next = RecordingScene::create(&log, "next");
    next->runAction(engine::DelayTime::create(10.0f)); // kept by the action manager until cleaned up
    director->replaceScene(next);                     // the window closes before it runs
    log.clear();
    testing_support::purgeDirector();
    EXPECT_THAT(log, testing::Contains("next:destroyed"));
}

TEST_F(EngineAssemblyTest, EndMakesTheNextFrameRunTheInstalledPurge)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(frames, nullptr);
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();

    director->end();
    director->runFrame();

    EXPECT_EQ(log.back(), "destroyed") << "the purge released the scene";
    engine::Director* fresh = engine::Director::getInstance();
    EXPECT_EQ(fresh->getOpenGLView(), nullptr) << "a fresh Director, the purged one is gone";
    EXPECT_NE(fresh->getStatsDisplay(), nullptr) << "every Director gets its statistics display";
}

// The probe is a program of its own: this one's main installed the assembly
// before the first test. Its first Director comes before the install, so it
// has no statistics display and its purge only releases it; the Director made
// after the install gets both.
TEST(EngineAssemblyStartTest, NothingIsWiredUntilTheProgramStartInstallsTheAssembly)
{
    testing_support::TempFolder folder;
    testing_support::ChildProcess probe(ZV_ASSEMBLY_START_PROBE, {}, {}, folder.file("probe.log"));
    ASSERT_EQ(probe.wait(60.0), 0) << folder.read("probe.log");
    EXPECT_EQ(folder.read("probe.log"), "before install: no statistics display\n"
                                        "Director: no engine tear-down installed; only the Director is released\n"
                                        "after install: statistics display\n");
}

} // namespace
