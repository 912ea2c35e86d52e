#include "engine/core/ConsoleCommands.h"

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/ConsoleFixture.h"
#include "engine/platform/GLView.h"
#include "engine/platform/InputRecorder.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Director;
using Policy = engine::GLViewProtocol::ResolutionPolicy;

class ConsoleCommandsTest : public testing_support::ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        if (!HasFatalFailure())
            client = connect();
    }

    void TearDown() override
    {
        client.reset();
        ConsoleFixture::TearDown();
    }

    /// Ask, then run a frame so that the work queued for the main thread is done.
    std::string askAndRun(const std::string& line)
    {
        std::string answer = client->ask(line);
        runFrames(1);
        return answer;
    }

    std::unique_ptr<testing_support::ConsoleClient> client;
};

TEST_F(ConsoleCommandsTest, DirectorHelpAndItsDirectives)
{
    const std::string help =
        "available director directives:\n"
        "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
        "\tend, exit this app.\n"
        "\tresume, resume all scheduled timers\n"
        "\tstop, Stops the animation. Nothing will be drawn.\n"
        "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";
    ASSERT_EQ(help.size(), 329u);
    EXPECT_EQ(client->ask("director help"), help);
    EXPECT_EQ(client->ask("director -h"), help);
    EXPECT_EQ(client->ask("director Pause"), "") << "other words are silent";

    EXPECT_EQ(askAndRun("director pause"), "");
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), Director::PAUSED_ANIMATION_INTERVAL);
    EXPECT_EQ(askAndRun("director resume"), "");
    EXPECT_FALSE(director->isPaused());

    auto* displayLink = static_cast<engine::DisplayLinkDirector*>(director);
    EXPECT_EQ(askAndRun("director stop"), "");
    EXPECT_TRUE(displayLink->isAnimationStopped());
    EXPECT_EQ(askAndRun("director start"), "") << "a stopped Director still runs queued work";
    EXPECT_FALSE(displayLink->isAnimationStopped());
}

TEST_F(ConsoleCommandsTest, FpsSwitchesTheStatisticsAndReportsThem)
{
    EXPECT_EQ(client->ask("fps"), "FPS is: off\n");
    EXPECT_EQ(askAndRun("fps on"), "");
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_EQ(client->ask("fps x"), "FPS is: on\n");
    EXPECT_EQ(askAndRun("fps off"), "");
    EXPECT_FALSE(director->isDisplayStats());
}

TEST_F(ConsoleCommandsTest, ProjectionIsPrintedAndChanged)
{
    EXPECT_EQ(client->ask("projection"), "Current projection: 3d\n");
    EXPECT_EQ(askAndRun("projection 2d"), "");
    EXPECT_EQ(director->getProjection(), Director::Projection::TWO_D);
    EXPECT_EQ(client->ask("projection"), "Current projection: 2d\n");
    EXPECT_EQ(client->ask("projection x"), "Unsupported argument: 'x'. Supported arguments: '2d' or '3d'\n");
    EXPECT_EQ(askAndRun("projection 3d"), "");
    EXPECT_EQ(director->getProjection(), Director::Projection::THREE_D);
}

TEST_F(ConsoleCommandsTest, ResolutionReportsTheWindowAndSetsTheDesign)
{
    view->setDesignResolutionSize(500.5f, 300.9f, Policy::INDEPENDENT);
    EXPECT_EQ(client->ask("resolution"), "Window Size:\n\t500 x 300 (points)\n\t500 x 300 (pixels)\n"
                                         "\t500 x 300 (design resolution)\nResolution Policy: 0\n"
                                         "Visible Rect:\n\torigin: 0 x 0\n\tsize: 500 x 300\n");

    EXPECT_EQ(askAndRun("resolution 1024 768 2"), "");
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 768));
    EXPECT_EQ(view->getResolutionPolicy(), Policy::FIT);
    EXPECT_EQ(director->getWinSize(), engine::Size(1024, 768));
}

TEST_F(ConsoleCommandsTest, ResolutionRefusesAnythingButThreeWholeNumbers)
{
    for (const char* argument : {"1024", "1024 768", "1024 768 2 1", "1024 768 5", "1024 768 -1", "0 768 2",
                                 "1024 -768 2", "10.5 768 2", "1024 768 2x", "a b c", "1024  768 2",
                                 "99999999999 768 2"})
        EXPECT_EQ(client->ask(std::string("resolution ") + argument), "resolution: invalid arguments.\n")
            << argument;
    runFrames(1);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(WIDTH, HEIGHT)) << "nothing was applied";
}

TEST_F(ConsoleCommandsTest, AHugeResolutionIsClampedToWhatAWindowCanBe)
{
    EXPECT_EQ(askAndRun("resolution 2147483647 2147483647 1"), "");
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(32767, 32767));
    const std::string report = client->ask("resolution");
    EXPECT_NE(report.find("\t32767 x 32767 (points)\n\t32767 x 32767 (pixels)\n\t32767 x 32767 (design resolution)\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find('-'), std::string::npos) << report;
}

TEST_F(ConsoleCommandsTest, SceneGraphPrintsTheTreeByDepth)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    first->setTag(7);
    layer->addChild(first);
    layer->addChild(second);
    scene->addChild(layer);
    director->runWithScene(scene);
    runFrames(1);

    EXPECT_EQ(client->ask("scenegraph"), "\n " + scene->getDescription() + "\n- " + layer->getDescription()
                                             + "\n-- <Node | Tag = 7>\n-- " + second->getDescription()
                                             + "\nTotal Nodes: 4\n");
}

TEST_F(ConsoleCommandsTest, TextureReportsAndFlushesTheCache)
{
    engine::TextureCache* cache = director->getTextureCache();
    ASSERT_NE(cache->getTextureForKey("/engine_fps_images"), nullptr) << "the statistics strip is cached";
    EXPECT_EQ(client->ask("texture"), cache->dumpDebugInfo());
    EXPECT_EQ(client->ask("texture x"), "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing");
    EXPECT_EQ(askAndRun("texture flush"), "");
    EXPECT_EQ(cache->getTextureForKey("/engine_fps_images"), nullptr);
    EXPECT_EQ(client->ask("texture"), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(ConsoleCommandsTest, TouchHelp)
{
    const std::string help = "available touch directives:\n"
                             "\ttap x y: simulate touch tap at (x,y)\n"
                             "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
    ASSERT_EQ(help.size(), 132u);
    EXPECT_EQ(client->ask("touch help"), help);
    EXPECT_EQ(client->ask("touch -h"), help);
}

/// The recorded touch lines without their ids.
std::vector<std::string> phasesAndPoints(const testing_support::InputRecorder& recorder)
{
    std::vector<std::string> lines;
    for (std::string line : recorder.linesStartingWith("")) {
        const auto firstBlank = line.find(' ');
        const auto secondBlank = line.find(' ', firstBlank + 1);
        lines.push_back(line.substr(0, firstBlank) + line.substr(secondBlank));
    }
    return lines;
}

TEST_F(ConsoleCommandsTest, TapBeginsAndEndsAtThePoint)
{
    testing_support::InputRecorder recorder(director->getEventDispatcher());
    EXPECT_EQ(askAndRun("touch tap 10 20.5"), "");
    EXPECT_EQ(phasesAndPoints(recorder), (std::vector<std::string>{"began (10,20.5)", "ended (10,20.5)"}));
}

TEST_F(ConsoleCommandsTest, SwipeStepsAlongTheLongerAxis)
{
    testing_support::InputRecorder recorder(director->getEventDispatcher());
    EXPECT_EQ(askAndRun("touch swipe 0 0 5 1"), "");
    EXPECT_EQ(askAndRun("touch swipe 50 40 49 37"), "");
    EXPECT_EQ(phasesAndPoints(recorder),
              (std::vector<std::string>{"began (0,0)", "moved (1,0.2)", "moved (2,0.4)", "moved (3,0.6)",
                                        "moved (4,0.8)", "ended (5,1)", "began (50,40)", "moved (49.6667,39)",
                                        "moved (49.3333,38)", "ended (49,37)"}));
}

TEST_F(ConsoleCommandsTest, TouchRefusesBadNumbersAndIgnoresOtherWords)
{
    testing_support::InputRecorder recorder(director->getEventDispatcher());
    for (const char* argument : {"tap 10", "tap 10 20x", "tap 10 20 30", "tap  10 20", "tap nan 1",
                                 "swipe 0 0 inf 1", "swipe 0 0 5", "swipe 0 0 20000 0"})
        EXPECT_EQ(client->ask(std::string("touch ") + argument), "touch: invalid arguments.\n") << argument;
    for (const char* argument : {"foo 1 2", "", "Tap 1 2"})
        EXPECT_EQ(client->ask(std::string("touch ") + argument), "") << argument;
    runFrames(1);
    EXPECT_TRUE(recorder.lines.empty());
}

} // namespace
