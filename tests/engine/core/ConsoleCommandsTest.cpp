/*
 * Sends command lines to the engine's console as a client would and checks both the answer and
 * what changed in the Director, its view or its events. An answer comes back over the connection,
 * while a command that changes something queues its work for the main thread, so the tests run a
 * frame before they look. askAndRun joins these two steps. Touch tests record what reaches the
 * event dispatcher, and the last one floods the connection to check the limits on waiting work and
 * on events per frame.
 */
#include "engine/core/ConsoleCommands.h"

#include "engine/core/Layer.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/core/events/EventListenerTouchAllAtOnce.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/ConsoleFixture.h"
#include "engine/platform/GLView.h"
#include "engine/core/ConsoleTouchQueue.h"
#include "engine/platform/ConsoleConnection.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/posix/Rand.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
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
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before a client is made for a console that may not be up.
        if (!HasFatalFailure())
            client = connect();
    }

    void TearDown() override
    {
        // The client closes first, while the fixture that serves it still stands.
        client.reset();
        ConsoleFixture::TearDown();
    }

    /// Ask, then run a frame so that the work queued for the main thread is done.
    std::string askAndRun(const std::string& line)
    {
        // The answer is read before the frame below, so it cannot tell whether the queued work
        // succeeded; callers check the state afterwards.
        std::string answer = client->ask(line);
        runFrames(1);
        return answer;
    }

    std::unique_ptr<testing_support::ConsoleClient> client;
};

// The directives' texts and the lengths the console's documentation gives for them.
const std::string DIRECTOR_HELP =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";
const std::string TOUCH_HELP = "available touch directives:\n"
                               "\ttap x y: simulate touch tap at (x,y)\n"
                               "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
const std::string TOUCH_INVALID = "touch: invalid arguments.\n";

TEST_F(ConsoleCommandsTest, HelpDirectivesAnswerTheirFixedTexts)
{
    struct Case {
        const char* line;
        const std::string& answer;
        std::size_t length;
    };
    const Case cases[] = {
        {"director help", DIRECTOR_HELP, 329}, {"director -h", DIRECTOR_HELP, 329},
        {"touch help", TOUCH_HELP, 132},       {"touch -h", TOUCH_HELP, 132},
        {"touch tap 1", TOUCH_INVALID, 26},
    };
    for (const Case& c : cases) {
        const std::string answer = client->ask(c.line);
        EXPECT_EQ(answer, c.answer) << c.line;
        EXPECT_EQ(answer.size(), c.length) << c.line;
    }
    // Directives match exactly: case counts, and so does a word too many. Such lines get no error
    // text, unlike "touch tap 1", where the directive is known and only its arguments are wrong.
    for (const char* line : {"director Pause", "director", "director help me", "touch Tap 1 2", "touch"})
        EXPECT_EQ(client->ask(line), "") << line << ": other words are silent";
}

TEST_F(ConsoleCommandsTest, DirectorDirectivesRunOnTheMainThread)
{
    EXPECT_EQ(askAndRun("director pause"), "");
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), Director::PAUSED_ANIMATION_INTERVAL);
    EXPECT_EQ(askAndRun("director resume"), "");
    EXPECT_FALSE(director->isPaused());

    auto* displayLink = static_cast<engine::DisplayLinkDirector*>(director);
    EXPECT_EQ(askAndRun("director stop"), "");
    EXPECT_TRUE(displayLink->isAnimationStopped());
    // The restart is itself queued work. If a stopped Director left its queue alone, no console
    // command could start it again.
    EXPECT_EQ(askAndRun("director start"), "") << "a stopped Director still runs queued work";
    EXPECT_FALSE(displayLink->isAnimationStopped());
}

TEST_F(ConsoleCommandsTest, FpsSwitchesTheStatisticsAndReportsThem)
{
    EXPECT_EQ(client->ask("fps"), "FPS is: off\n");
    EXPECT_EQ(askAndRun("fps on"), "");
    EXPECT_TRUE(director->isDisplayStats());
    // An unknown argument only reports. The answer is now "on" because the frame in askAndRun has
    // applied the switch.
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
    // The fractions show that the report cuts and does not round: 300.9 prints as 300.
    view->setDesignResolutionSize(500.5f, 300.9f, Policy::INDEPENDENT);
    EXPECT_EQ(client->ask("resolution"), "Window Size:\n\t500 x 300 (points)\n\t500 x 300 (pixels)\n"
                                         "\t500 x 300 (design resolution)\nResolution Policy: 0\n"
                                         "Visible Rect:\n\torigin: 0 x 0\n\tsize: 500 x 300\n");

    EXPECT_EQ(askAndRun("resolution 1024 768 2"), "");
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 768));
    EXPECT_EQ(view->getResolutionPolicy(), Policy::FIT);
    EXPECT_EQ(director->getWinSize(), engine::Size(1024, 768));
}

TEST_F(ConsoleCommandsTest, ResolutionReadsThreeIntegersAndRefusesWhatTheViewCannotHold)
{
    struct Case {
        const char* argument;
        engine::Size design; // Size::ZERO: refused, nothing applied
        Policy policy;
    };
    // Three integers are read from the front and whatever follows is ignored, so "1x" gives policy
    // 1 and a fourth number changes nothing. In "10.5 768 2" the second read stops at the point,
    // and 99999999999 does not fit a 32-bit int. Width and height must be above zero. Policy 5 is
    // the highest accepted and stands for UNSET, so the refused rows carry UNSET only as a filler.
    const Case cases[] = {
        {"1024  768 2", engine::Size(1024, 768), Policy::FIT},
        {"640 480 0 1", engine::Size(640, 480), Policy::INDEPENDENT},
        {"800 600 1x", engine::Size(800, 600), Policy::COVER},
        {"1024", engine::Size::ZERO, Policy::UNSET},
        {"1024 768", engine::Size::ZERO, Policy::UNSET},
        {"10.5 768 2", engine::Size::ZERO, Policy::UNSET},
        {"a b c", engine::Size::ZERO, Policy::UNSET},
        {"99999999999 768 2", engine::Size::ZERO, Policy::UNSET},
        {"0 768 2", engine::Size::ZERO, Policy::UNSET},
        {"1024 -768 2", engine::Size::ZERO, Policy::UNSET},
        {"1024 768 -1", engine::Size::ZERO, Policy::UNSET},
        {"1024 768 5", engine::Size(1024, 768), Policy::UNSET},
        {"1024 768 6", engine::Size::ZERO, Policy::UNSET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Each row starts from the same known size and policy, so a refused row cannot pass on
        // what an earlier row left behind.
        view->setDesignResolutionSize(WIDTH, HEIGHT, Policy::INDEPENDENT);
        const bool refused = c.design == engine::Size::ZERO;
        EXPECT_EQ(askAndRun(std::string("resolution ") + c.argument),
                  refused ? "resolution: invalid arguments.\n" : "");
        EXPECT_EQ(view->getDesignResolutionSize(), refused ? engine::Size(WIDTH, HEIGHT) : c.design);
        EXPECT_EQ(view->getResolutionPolicy(), refused ? Policy::INDEPENDENT : c.policy);
    }
}

TEST_F(ConsoleCommandsTest, AHugeResolutionIsClampedToWhatAWindowCanBe)
{
    EXPECT_EQ(askAndRun("resolution 2147483647 2147483647 1"), "");
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(32767, 32767));
    const std::string report = client->ask("resolution");
    EXPECT_NE(report.find("\t32767 x 32767 (points)\n\t32767 x 32767 (pixels)\n\t32767 x 32767 (design resolution)\n"),
              std::string::npos)
        << report;
    // A size that overflowed on its way to an int would print with a minus sign somewhere in the
    // report.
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

    // One hyphen is printed per level: the scene has none, the layer one, and its two children two
    // each in the order they were added. The total counts the scene as well, 1 + 1 + 2 = 4.
    EXPECT_EQ(client->ask("scenegraph"), "\n " + scene->getDescription() + "\n- " + layer->getDescription()
                                             + "\n-- <Node | Tag = 7>\n-- " + second->getDescription()
                                             + "\nTotal Nodes: 4\n");
}

TEST_F(ConsoleCommandsTest, TextureReportsAndFlushesTheCache)
{
    engine::TextureCache* cache = director->getTextureCache();
    ASSERT_NE(cache->getTextureForKey("/engine_fps_images"), nullptr) << "the statistics strip is cached";
    // The cache hands the new strip out with a second reference in the frame's
    // pool. Whether a frame has drained it before the report depends on how
    // soon the console thread gets to the line, so one frame drains it first.
    runFrames(1);
    const std::string report = client->ask("texture");
    EXPECT_EQ(report, cache->dumpDebugInfo());
    EXPECT_NE(report.find("\"/engine_fps_images\" rc=4 "), std::string::npos)
        << "held by the cache and the three statistics labels only";
    EXPECT_EQ(client->ask("texture x"), "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing");
    EXPECT_EQ(askAndRun("texture flush"), "");
    EXPECT_EQ(cache->getTextureForKey("/engine_fps_images"), nullptr);
    EXPECT_EQ(client->ask("texture"), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

/// The recorded touch lines without their ids.
std::vector<std::string> phasesAndPoints(const testing_support::InputRecorder& recorder)
{
    // A recorded line holds phase, id and point with a blank between, so "began 7 (10,20.5)"
    // becomes "began (10,20.5)". The second part keeps its leading blank. A line without a second
    // blank would make substr throw, since find then returns npos.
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
    // The longer axis sets the number of steps and advances by one each time. From (0,0) to (5,1)
    // that is five steps of (1, 0.2); from (50,40) to (49,37) the y axis leads with three steps,
    // so x falls by a third each time. The last step is reported as the end, not as a move.
    EXPECT_EQ(phasesAndPoints(recorder),
              (std::vector<std::string>{"began (0,0)", "moved (1,0.2)", "moved (2,0.4)", "moved (3,0.6)",
                                        "moved (4,0.8)", "ended (5,1)", "began (50,40)", "moved (49.6667,39)",
                                        "moved (49.3333,38)", "ended (49,37)"}));
}

TEST_F(ConsoleCommandsTest, TouchRefusesBadNumbersAndIgnoresOtherWords)
{
    testing_support::InputRecorder recorder(director->getEventDispatcher());
    // Blanks are strict here: the double blank in "tap  10 20" is refused, though resolution
    // accepts one. Numbers must be finite and read to their end, and the argument count must match
    // exactly. A swipe 20000 long is over the limit, while the 9999 of the flood test can be
    // accepted.
    for (const char* argument : {"tap 10", "tap 10 20x", "tap 10 20 30", "tap  10 20", "tap nan 1",
                                 "swipe 0 0 inf 1", "swipe 0 0 5", "swipe 0 0 20000 0"})
        EXPECT_EQ(client->ask(std::string("touch ") + argument), TOUCH_INVALID) << argument;
    for (const char* argument : {"foo 1 2", "", "Tap 1 2"})
        EXPECT_EQ(client->ask(std::string("touch ") + argument), "") << argument;
    // Run a frame before looking, or an event queued by mistake would go unseen.
    runFrames(1);
    EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(ConsoleCommandsTest, ATouchIdIsDrawnFromTheGeneratorSeededWithTheTime)
{
    // No frames run while it waits: drawing takes random numbers too.
    testing_support::ConsoleClient still(port);
    ASSERT_TRUE(still.readPrompt());
    // The two readings bracket the command, since the second may change while it is being served.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(still.ask("touch tap 1 2"), "");
    const std::time_t after = std::time(nullptr);
    // Taken straight after the tap, this is the number that follows the touch's id in the
    // generator's sequence.
    const int next = engine::rand();
    std::set<int> expected;
    // Replay every second the tap may have been served in: seed, skip one number, keep the next.
    // Usually that is one candidate.
    for (std::time_t second = before; second <= after; ++second) {
        engine::srand(static_cast<unsigned int>(second));
        (void)engine::rand(); // the touch's id
        expected.insert(engine::rand());
    }
    EXPECT_EQ(expected.count(next), 1u) << "the tap seeded the generator with the time and took one number";
    runFrames(1);
}

/// Counts the touch events that reach the Director's dispatcher, and the most
/// that arrived within one frame.
class TouchTally {
public:
    explicit TouchTally(engine::EventDispatcher* dispatcher) : _dispatcher(dispatcher)
    {
        auto* touches = engine::EventListenerTouchAllAtOnce::create();
        auto count = [this](const std::vector<engine::Touch*>& list, engine::Event*) { total += list.size(); };
        touches->onTouchesBegan = count;
        touches->onTouchesMoved = count;
        touches->onTouchesEnded = count;
        // At the end of a frame, total minus its value at the last frame end is what that frame
        // delivered.
        auto* frameEnd = engine::EventListenerCustom::create(engine::Director::EVENT_AFTER_DRAW, [this](engine::EventCustom*) {
            mostInAFrame = std::max(mostInAFrame, total - _atLastFrame);
            _atLastFrame = total;
        });
        _listeners = {touches, frameEnd};
        for (engine::EventListener* listener : _listeners)
            _dispatcher->addEventListenerWithFixedPriority(listener, -1);
    }
    // The callbacks hold this object's address, so they must leave the dispatcher before it dies;
    // the dispatcher therefore has to outlive the tally.
    ~TouchTally()
    {
        for (engine::EventListener* listener : _listeners)
            _dispatcher->removeEventListener(listener);
    }
    TouchTally(const TouchTally&) = delete;
    TouchTally& operator=(const TouchTally&) = delete;

    std::size_t total = 0;
    std::size_t mostInAFrame = 0;

private:
    engine::EventDispatcher* _dispatcher;
    std::vector<engine::EventListener*> _listeners;
    std::size_t _atLastFrame = 0;
};

TEST_F(ConsoleCommandsTest, AFloodOfSwipesIsBoundedAndFramesKeepComing)
{
    // Each line asks for 10,000 events: a begin, 9,998 moves and an end.
    constexpr std::size_t EVENTS_PER_SWIPE = 10000;
    // Together the lines ask for 300 × 10,000 = 3,000,000 events, sent in one go before any answer
    // is read.
    constexpr int LINES = 300;
    TouchTally tally(director->getEventDispatcher());
    std::string flood;
    for (int i = 0; i < LINES; ++i)
        flood += "touch swipe 0 0 9999 0\n";
    ASSERT_TRUE(client->send(flood));
    std::size_t accepted = 0;
    std::size_t mostOutstanding = 0;
    for (int i = 0; i < LINES; ++i) {
        const std::string answer = client->readUntil(testing_support::ConsoleClient::PROMPT);
        // An empty text alone could also mean that no prompt came, so found is checked before it
        // counts as accepted.
        ASSERT_TRUE(client->found()) << "answer " << i;
        if (answer.empty())
            ++accepted;
        else
            EXPECT_EQ(answer, "Too much work waiting: command dropped\n") << "answer " << i;
        mostOutstanding = std::max(mostOutstanding, console->getOutstandingWork());
    }
    EXPECT_GE(accepted, 1u) << "the first swipe fits";
    EXPECT_LT(accepted, std::size_t(LINES)) << "nothing was dropped";
    EXPECT_LE(mostOutstanding, engine::ConsoleConnection::MAX_OUTSTANDING_WORK);

    const unsigned int framesBefore = director->getTotalFrames();
    // The frame limit ends the loop if events were lost. Without it a missing event would keep the
    // test running for ever.
    while (tally.total < accepted * EVENTS_PER_SWIPE && director->getTotalFrames() - framesBefore < 100000)
        runFrames(1);
    EXPECT_EQ(tally.total, accepted * EVENTS_PER_SWIPE) << "every accepted swipe arrives whole";
    EXPECT_LE(tally.mostInAFrame, engine::ConsoleTouchQueue::MAX_EVENTS_PER_FRAME);
    // Delivered events must be taken off the count of waiting work, or the connection would go on
    // refusing commands.
    EXPECT_EQ(console->getOutstandingWork(), 0u);
    EXPECT_EQ(askAndRun("touch swipe 0 0 5 0"), "") << "a drained connection is served again";
}

} // namespace
