/*
 * Tests the Director, the object that runs frames, switches scenes and sets the projection, first
 * without a window and then with a real OpenGL one. Time comes from a clock the tests move by
 * hand, so deltas can be predicted. A shared log collects scene callbacks, Director events and
 * queued work, and its order is what many tests compare. Scene changes, end and queued functions
 * take effect inside runFrame, so a test makes the request, runs a frame and then looks. The
 * Director is a single shared instance, which is why it is purged between tests.
 */
#include "engine/core/Director.h"

#include "support/Counted.h"
#include "support/DirectorViewFixture.h"
#include "support/PixelReader.h"

#include "engine/base/MatrixStacks.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/core/events/Touch.h"
#include "engine/platform/GLViewProtocol.h"
#include "engine/platform/Image.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"

#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

using engine::Director;
using engine::Mat4;
using engine::Point;
using engine::Size;
using testing::ElementsAre;
using testing_support::Log;
using testing_support::ManualClock;
using testing_support::RecordingScene;

namespace {

/// A fresh Director on a clock the test moves; purged afterwards.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { director = Director::getInstance(); }
    void TearDown() override { testing_support::purgeDirector(); }

    /// Record every per-frame Scheduler pass with its delta.
    void recordSchedulerPasses()
    {
        // The callback holds the fixture's address. TearDown purges the Director before the
        // members below are destroyed, so it cannot run late.
        director->getScheduler()->schedulePerFrameUpdate([this](float dt) { deltas.push_back(dt); }, &target, 0,
                                                         false);
    }

    /// Record the scheduler passes, the Director's events and a scene's calls,
    /// run the scene's first frame and forget what it recorded.
    void runRecordedSceneOneFrame()
    {
        recordSchedulerPasses();
        testing_support::recordDirectorEvents(&log);
        director->runWithScene(RecordingScene::create(&log));
        director->runFrame();
        // The first frame brings the enter calls and a zero delta; clearing them leaves later
        // checks with only the frames they ask for.
        log.clear();
        deltas.clear();
    }

    /// Queue a main-thread function that records "queued".
    void queueRecorder()
    {
        director->getScheduler()->runOnMainThread([this] { log.push_back("queued"); });
    }

    // Members are built before SetUp runs, so the clock is in place when SetUp fetches the
    // Director.
    ManualClock clock;
    Director* director = nullptr;
    testing_support::Counted target;
    std::vector<float> deltas;
    Log log;
};

Mat4 topOf(unsigned int mode)
{
    Mat4 top;
    engine::getMatrix(mode, &top);
    return top;
}

TEST_F(DirectorTest, StartsFromTheConfigurationDefaults)
{
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), Director::Projection::THREE_D);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getWinSize(), Size::ZERO);
    EXPECT_EQ(director->getVisibleSize(), Size::ZERO);
    EXPECT_EQ(director->getVisibleOrigin(), Point::ZERO);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_NE(director->getScheduler(), nullptr);
    EXPECT_NE(director->getActionManager(), nullptr);
    EXPECT_NE(director->getEventDispatcher(), nullptr);
    EXPECT_NE(director->getRenderer(), nullptr);
}

TEST_F(DirectorTest, FirstFrameMakesTheSceneRunningBeforeVisitingItWithAZeroDelta)
{
    recordSchedulerPasses();
    testing_support::recordDirectorEvents(&log);
    director->runWithScene(RecordingScene::create(&log));
    // Half a second passes before the first frame, yet its delta is 0: time is not counted from
    // the Director's creation or from runWithScene.
    clock.advanceSeconds(0.5);
    director->runFrame();

    EXPECT_THAT(deltas, ElementsAre(0.0f));
    // Without a view the renderer has no GL objects and drops the scene's command.
    EXPECT_THAT(log, ElementsAre("director_after_update", "enter", "enterDone", "visit", "director_after_visit",
                                 "director_after_draw"));
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, DeltaIsTheClockTimeBetweenFramesAndNeverNegative)
{
    recordSchedulerPasses();
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();
    // Counted from the first frame, the clock stands at 0.016, 1.516, 1.266, 1.266 and 11.266
    // after these steps. The step back gives 0 and not -0.25, and it also becomes the new starting
    // point: measured from the highest time seen, the last delta would be 9.75 and not 10.
    for (double step : {0.016, 1.5, -0.25, 0.0, 10.0}) {
        clock.advanceSeconds(step);
        director->runFrame();
    }
    // No upper bound: a long stall is passed on whole.
    EXPECT_THAT(deltas, ElementsAre(0.0f, testing::FloatNear(0.016f, 1e-6f), testing::FloatNear(1.5f, 1e-6f),
                                    0.0f, 0.0f, testing::FloatNear(10.0f, 1e-6f)));
    EXPECT_FLOAT_EQ(director->getDeltaTime(), deltas.back());
}

TEST_F(DirectorTest, PauseSkipsTheSchedulerAtFourFramesASecondButRunsQueuedWork)
{
    // Not the default 1/60, so the checks after resume can tell a restored interval from a default
    // one.
    director->setAnimationInterval(1.0 / 30.0);
    runRecordedSceneOneFrame();

    director->pause();
    director->pause(); // must not save 0.25 as the interval to come back to
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), Director::PAUSED_ANIMATION_INTERVAL);
    queueRecorder();
    clock.advanceSeconds(0.25);
    director->runFrame();
    EXPECT_TRUE(deltas.empty());
    // The missing "director_after_update" shows that the update step was skipped, while queued
    // work, visiting and drawing went on.
    EXPECT_THAT(log, ElementsAre("queued", "visit", "director_after_visit", "director_after_draw"));
    EXPECT_EQ(director->getTotalFrames(), 2u);

    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
    clock.advanceSeconds(0.25);
    director->runFrame();
    // The time since the paused frame is not made up: 0.25 s passed, but the first delta after
    // resume is 0.
    EXPECT_THAT(deltas, ElementsAre(0.0f));

    director->resume(); // not paused: nothing changes
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingButRunsQueuedWorkAndRestartsWithAZeroDelta)
{
    runRecordedSceneOneFrame();

    director->stopAnimation();
    queueRecorder();
    clock.advanceSeconds(1.0);
    director->runFrame();
    // No visit and no Director event: a stopped frame only runs the queued work, and the frame
    // count stays at 1.
    EXPECT_THAT(log, ElementsAre("queued"));
    EXPECT_TRUE(deltas.empty());
    EXPECT_EQ(director->getTotalFrames(), 1u);

    // Stopped: a new interval is stored without starting the animation.
    director->setAnimationInterval(0.5);
    EXPECT_TRUE(static_cast<engine::DisplayLinkDirector*>(director)->isAnimationStopped());
    director->startAnimation();
    clock.advanceSeconds(1.0);
    director->runFrame();
    EXPECT_THAT(deltas, ElementsAre(0.0f));
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, ReplaceSceneExitsAndCleansUpTheOldSceneAtTheNextFrame)
{
    director->runWithScene(RecordingScene::create(&log, "first"));
    director->runFrame();
    log.clear();

    RecordingScene* second = RecordingScene::create(&log, "second");
    director->replaceScene(second);
    EXPECT_TRUE(director->isSendCleanupToScene());
    EXPECT_TRUE(log.empty()) << "nothing switches before the next frame";
    director->runFrame();

    // The old scene is gone before the new one enters, so their callbacks do not mix.
    // "first:destroyed" also shows that nothing else still held a reference to it.
    EXPECT_THAT(log, ElementsAre("first:exitStart", "first:exit", "first:cleanup", "first:destroyed",
                                 "second:enter", "second:enterDone", "second:visit"));
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(director->getNodeEventGraph().getRunningScene(), second);
}

TEST_F(DirectorTest, ReplacingASceneByItselfKeepsItAlive)
{
    RecordingScene* scene = RecordingScene::create(&log);
    director->runWithScene(scene);
    director->runFrame();
    // Letting go of the running scene before holding the next one would destroy it here, as both
    // are the same object.
    director->replaceScene(scene);
    director->runFrame();
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroyed"), 0);
}

TEST_F(DirectorTest, SceneCallsInTheWrongOrderAreRefused)
{
    // With no scene running there is nothing to replace, so the call is dropped and not kept for
    // the next frame.
    director->replaceScene(RecordingScene::create(&log, "early"));
    director->runFrame();
    EXPECT_EQ(director->getRunningScene(), nullptr);

    RecordingScene* first = RecordingScene::create(&log, "first");
    director->runWithScene(first);
    // The first scene is still waiting for its frame, but a second runWithScene is already
    // refused. Null is refused by both calls and leaves the waiting scene in place.
    director->runWithScene(RecordingScene::create(&log, "second"));
    director->runWithScene(nullptr);
    director->replaceScene(nullptr);
    director->runFrame();
    EXPECT_EQ(director->getRunningScene(), first);
}

TEST_F(DirectorTest, EndPurgesAtTheNextFrameAndLeavesAFreshDirectorBehind)
{
    recordSchedulerPasses();
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();
    log.clear();
    deltas.clear();

    EXPECT_NE(engine::GLViewProtocol::getGraphics(), nullptr) << "views get their graphics from the Director";
    director->end();
    EXPECT_TRUE(log.empty()) << "end only records the request";
    director->runFrame();
    EXPECT_THAT(log, ElementsAre("exitStart", "exit", "cleanup", "destroyed"));
    EXPECT_TRUE(deltas.empty()) << "the purge frame runs no update";
    EXPECT_EQ(engine::GLViewProtocol::getGraphics(), nullptr) << "the graphics went with the Director";

    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_NE(engine::GLViewProtocol::getGraphics(), nullptr);
    director = fresh;
}

TEST_F(DirectorTest, EventsCarryTheDirector)
{
    void* seen = nullptr;
    auto* listener = engine::EventListenerCustom::create(
        Director::EVENT_AFTER_DRAW, [&seen](engine::EventCustom* event) { seen = event->getUserData(); });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();
    EXPECT_EQ(seen, director);
}

TEST_F(DirectorTest, CustomProjectionLeavesTheMatricesButStillAnnouncesItself)
{
    testing_support::recordDirectorEvents(&log);
    Mat4 marked;
    engine::mat4Identity(&marked);
    // 42 is a mark the standard projections do not leave: the 2D one, for instance, puts -1 in
    // this element. Both stacks get it, so a write to either would show.
    marked.m[12] = 42.0f;
    engine::setMatrixMode(engine::MATRIX_MODE_PROJECTION);
    engine::loadMatrix(&marked);
    engine::setMatrixMode(engine::MATRIX_MODE_MODELVIEW);
    engine::loadMatrix(&marked);

    director->applyProjection(Director::Projection::CUSTOM);

    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
    EXPECT_THAT(log, ElementsAre("director_projection_changed"));
    EXPECT_FLOAT_EQ(topOf(engine::MATRIX_MODE_PROJECTION).m[12], 42.0f);
    EXPECT_FLOAT_EQ(topOf(engine::MATRIX_MODE_MODELVIEW).m[12], 42.0f);
}

TEST_F(DirectorTest, ConvertToGLWithoutAViewGivesThePointBack)
{
    EXPECT_EQ(director->convertToGL(Point(12, 34)), Point(12, 34));
}

// ---- with a real window ---------------------------------------------------------

class DirectorViewTest : public testing_support::DirectorViewFixture {
protected:
    /// The viewport GL holds now.
    static std::vector<GLint> viewport()
    {
        // GL writes four integers here (x, y, width, height), so the vector must have its size
        // first.
        std::vector<GLint> box(4);
        glGetIntegerv(GL_VIEWPORT, box.data());
        return box;
    }

    /// Where the projection × model-view matrices put (x, y, 0), after the divide.
    static Point project(float x, float y)
    {
        Mat4 projection = topOf(engine::MATRIX_MODE_PROJECTION);
        Mat4 modelView = topOf(engine::MATRIX_MODE_MODELVIEW);
        Mat4 transform;
        // The projection goes on the left, so the model-view matrix acts on the point first. After
        // the divide by w, -1 to 1 spans the window on both axes.
        engine::mat4Multiply(&transform, &projection, &modelView);
        engine::Vec3 point{x, y, 0.0f};
        engine::Vec3 clip;
        engine::vec3TransformHomogeneous(&clip, &point, &transform);
        return Point(clip.x, clip.y);
    }
};

TEST_F(DirectorViewTest, AttachingTakesTheDesignSizeAndSetsTheThreeDProjection)
{
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(director->getWinSize(), Size(WIDTH, HEIGHT));
    EXPECT_EQ(director->getWinSizeInPixels(), Size(WIDTH, HEIGHT));
    EXPECT_EQ(director->getVisibleSize(), Size(WIDTH, HEIGHT));
    EXPECT_THAT(viewport(), ElementsAre(0, 0, 512, 320));
    GLboolean depthTest = GL_TRUE;
    glGetBooleanv(GL_DEPTH_TEST, &depthTest);
    EXPECT_EQ(depthTest, GL_FALSE);

    // 60° vertical field of view, the eye at h / 1.1566 above the window's centre.
    const float zEye = HEIGHT / 1.1566f;
    // With a height of 320 the eye sits at about 276.7, the focal factor is about 1.732, and the
    // far plane is 160 beyond the z = 0 plane, at about 436.7 from the eye.
    const float focal = 1.0f / std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);
    const float nearPlane = 10.0f;
    const float farPlane = zEye + HEIGHT / 2.0f;
    const float depthScale = (farPlane + nearPlane) / (nearPlane - farPlane);
    const float depthOffset = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    const Mat4 projection = topOf(engine::MATRIX_MODE_PROJECTION);
    // Listed column by column, as GL stores it. The last column comes from moving the eye to the
    // window's centre: -256 × 1.732 / 1.6 gives about -277.1 for x.
    const float expected[16] = {
        focal / (WIDTH / HEIGHT), 0, 0, 0,
        0, focal, 0, 0,
        0, 0, depthScale, -1,
        -WIDTH / 2.0f * focal / (WIDTH / HEIGHT), -HEIGHT / 2.0f * focal, -zEye * depthScale + depthOffset, zEye,
    };
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection.m[i], expected[i], 1e-3f * std::max(1.0f, std::fabs(expected[i]))) << "element " << i;

    // The z = 0 plane nearly fills the window (1.1566 is a little above 2 tan 30°).
    EXPECT_NEAR(project(0, 0).x, -1.0f, 0.01f);
    // 1.1566 / (2 tan 30°) is about 1.0016, so a corner lands just outside the window and the
    // tolerance has to allow for it.
    EXPECT_NEAR(project(WIDTH, HEIGHT).y, 1.0f, 0.01f);
    EXPECT_NEAR(project(WIDTH / 2, HEIGHT / 2).x, 0.0f, 1e-5f);
}

TEST_F(DirectorViewTest, AttachingBlendsPremultipliedColoursByDefault)
{
    GLint source = 0;
    GLint destination = 0;
    // Asked of GL itself, so the check does not depend on what the engine's state cache believes.
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Premultiplied colours already contain their alpha, so the source is taken whole and only the
    // destination is scaled.
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(DirectorViewTest, TwoDProjectionIsOrthographicOverTheWindow)
{
    director->applyProjection(Director::Projection::TWO_D);
    const Mat4 projection = topOf(engine::MATRIX_MODE_PROJECTION);
    // x runs from 0 to WIDTH: 2 / 512 × x - 1 gives -1 at the left edge and 1 at the right.
    EXPECT_FLOAT_EQ(projection.m[0], 2.0f / WIDTH);
    EXPECT_FLOAT_EQ(projection.m[5], 2.0f / HEIGHT);
    // -2 divided by the depth range gives this value, so near and far lie 2048 apart.
    EXPECT_FLOAT_EQ(projection.m[10], -1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(projection.m[12], -1.0f);
    EXPECT_FLOAT_EQ(projection.m[13], -1.0f);
    EXPECT_FLOAT_EQ(projection.m[15], 1.0f);
    EXPECT_NEAR(project(WIDTH, HEIGHT).x, 1.0f, 1e-6f);
    EXPECT_NEAR(project(WIDTH, HEIGHT).y, 1.0f, 1e-6f);
}

TEST_F(DirectorViewTest, ConvertToGLUndoesTheProjectionOfTheViewPoint)
{
    // With the 2D projection a view point is the GL point upside down.
    director->applyProjection(Director::Projection::TWO_D);
    struct Case {
        Point view;
        Point gl;
    };
    const Case cases[] = {
        {Point(0, 0), Point(0, HEIGHT)},
        {Point(WIDTH, HEIGHT), Point(WIDTH, 0)},
        {Point(100, 20), Point(100, HEIGHT - 20)},
    };
    for (const Case& c : cases) {
        Point gl = director->convertToGL(c.view);
        EXPECT_NEAR(gl.x, c.gl.x, 0.01f);
        EXPECT_NEAR(gl.y, c.gl.y, 0.01f);
    }

    // With the 3D one the z = 0 plane is a little larger than the window, so
    // the point found is the one that projects back onto the view point.
    director->applyProjection(Director::Projection::THREE_D);
    for (const Case& c : cases) {
        Point gl = director->convertToGL(c.view);
        Point clip = project(gl.x, gl.y);
        // View point (100, 20) lies at 2 × 100 / 512 - 1 = -0.609 and 1 - 2 × 20 / 320 = 0.875.
        // The y term is turned round because view points count from the top and GL from the
        // bottom.
        EXPECT_NEAR(clip.x, 2.0f * c.view.x / WIDTH - 1.0f, 1e-4f);
        EXPECT_NEAR(clip.y, 1.0f - 2.0f * c.view.y / HEIGHT, 1e-4f);
        // A corner is off by about 0.42 in x, half of 512 times 0.0016, so half a point is enough.
        EXPECT_NEAR(gl.x, c.gl.x, 0.5f);
        EXPECT_NEAR(gl.y, c.gl.y, 0.5f);
    }
}

TEST_F(DirectorViewTest, TouchesAndNodesConvertThroughTheDirector)
{
    director->applyProjection(Director::Projection::TWO_D);
    engine::Touch touch;
    // The first call fixes the start point; the second moves only the current one.
    touch.setTouchInfo(0, 100, 20);
    touch.setTouchInfo(0, 30, 40);
    EXPECT_EQ(touch.getStartLocation(), Point(100, HEIGHT - 20));
    EXPECT_EQ(touch.getLocation(), Point(30, HEIGHT - 40));

    engine::Node* node = engine::Node::create();
    node->setPosition(Point(10, 10));
    node->setScale(2.0f);
    Point inNode = node->convertTouchToNodeSpace(&touch);
    // The touch is at (30, 280) in GL space. Taking off the position and halving for the scale
    // gives (10, 135).
    EXPECT_NEAR(inNode.x, (30 - 10) / 2.0f, 1e-4f);
    EXPECT_NEAR(inNode.y, (HEIGHT - 40 - 10) / 2.0f, 1e-4f);
}

TEST_F(DirectorViewTest, FrameRunsUpdateSwitchVisitRenderAndEventsInOrder)
{
    director->getScheduler()->schedulePerFrameUpdate([this](float) { log.push_back("update"); }, director, 0,
                                                     false);
    testing_support::recordDirectorEvents(&log);
    director->runWithScene(RecordingScene::create(&log));
    director->runFrame();
    // The switch comes between update and visit, so a new scene is entered and drawn in the same
    // frame. "render" follows the after-visit event, because visiting only queues commands and the
    // renderer runs them afterwards.
    EXPECT_THAT(log, ElementsAre("update", "director_after_update", "enter", "enterDone", "visit",
                                 "director_after_visit", "render", "director_after_draw"));
}

/// A scene that reads, from inside the render pass, the depth and stencil
/// values the frame's clear left at the window's lower-left pixel.
class DepthStencilProbeScene : public engine::Scene {
public:
    static DepthStencilProbeScene* create()
    {
        auto* scene = new DepthStencilProbeScene();
        // init can fail after construction, and then nothing else holds the scene, so it is
        // deleted directly.
        if (!scene->init()) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    void draw(engine::CommandRenderer* renderer, const engine::Mat4&, bool) override
    {
        // Drawing only queues the command; its callback runs later, in the render pass. The
        // command is a member because the renderer is given its address.
        _probe.init(0.0f);
        renderer->addCommand(&_probe);
    }

    // Outside the range of depth values, so if the callback did not run in the first frame, this
    // cannot pass for a cleared buffer.
    GLfloat depth = -1.0f;
    GLubyte stencil = 0;

private:
    DepthStencilProbeScene()
    {
        _probe.callback = [this] {
            depth = testing_support::PixelReader::depthAt(0, 0);
            stencil = testing_support::PixelReader::stencilAt(0, 0);
        };
    }

    engine::CustomCommand _probe;
};

TEST_F(DirectorViewTest, FrameClearsDepthAndStencilWhateverTheDepthTest)
{
    DepthStencilProbeScene* scene = DepthStencilProbeScene::create();
    director->runWithScene(scene);
    for (bool depthTest : {false, true}) {
        // Leave values that no clear would.
        glClearDepth(0.25);
        glClearStencil(7);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The clear values are GL state that stays set. Putting them back keeps 0.25 and 7 from
        // becoming the values the frame itself clears to.
        glClearDepth(1.0);
        glClearStencil(0);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        director->runFrame();
        // The second pass enabled it directly in GL, so it is turned off here and does not leak
        // into what follows.
        glDisable(GL_DEPTH_TEST);
        // A node that turns the depth test on mid-frame reads this frame's depth.
        EXPECT_FLOAT_EQ(scene->depth, 1.0f) << "depth test " << depthTest;
        EXPECT_EQ(scene->stencil, 0) << "depth test " << depthTest;
    }
}

TEST_F(DirectorViewTest, ANewDesignResolutionReachesTheDirector)
{
    testing_support::recordDirectorEvents(&log);
    view->setDesignResolutionSize(256, 160, engine::GLViewProtocol::ResolutionPolicy::INDEPENDENT);
    EXPECT_EQ(director->getWinSize(), Size(256, 160));
    EXPECT_THAT(log, ElementsAre("director_projection_changed"));
    // The view scales the 256 × 160 design area up to its 512 × 320 pixels.
    EXPECT_THAT(viewport(), ElementsAre(0, 0, 512, 320));
}

TEST_F(DirectorViewTest, DetachingTheViewZeroesTheWindowSize)
{
    // Without this reference the view could be destroyed as soon as the Director lets go, and the
    // checks below still read it.
    view->retain();
    const unsigned int attachedCount = view->getReferenceCount();
    director->attachView(nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getWinSize(), Size::ZERO);
    EXPECT_EQ(view->getReferenceCount(), attachedCount - 1) << "the Director let its reference go";
    // Attached again, it is the Director's to close at the purge.
    director->attachView(view);
    view->release();
    EXPECT_EQ(director->getWinSize(), Size(WIDTH, HEIGHT));
}

TEST_F(DirectorViewTest, PurgeClosesTheViewAndFreesTheEngine)
{
    // Kept alive so that the window can be asked about after the purge; the last line gives the
    // reference back.
    view->retain();
    director->runWithScene(engine::Scene::create());
    director->runFrame();
    testing_support::purgeDirector();
    EXPECT_FALSE(view->isWindowOpen());
    view->release();
}

TEST_F(DirectorViewTest, ADirectorReleasedWithoutThePurgeLetsItsViewGo)
{
    view->retain();
    // No purge comes first, so the view's reference must be given up by the release alone.
    director->release();
    EXPECT_EQ(view->getReferenceCount(), 1u) << "only the test's own reference is left";
    view->end(); // closes the window and gives that reference back
}

// Textures take their default format from the configuration the Director
// reads when it starts; with no such setting that is RGBA8888.
class DirectorTextureDefaultsTest : public DirectorViewTest {
protected:
    void SetUp() override
    {
        // The Director reads the setting only when it starts: a test before
        // this one in the same process may have left its Director running.
        testing_support::purgeDirector();
        // AUTO is set by hand, so RGBA8888 found later must come from the Director's start and not
        // from an earlier test.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::Texture2D::PixelFormat::AUTO);
        DirectorViewTest::SetUp();
    }

    void TearDown() override
    {
        DirectorViewTest::TearDown();
        // The default is static and would outlast the Director, so later tests get AUTO back.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::Texture2D::PixelFormat::AUTO);
    }

    /// The format a texture made from a 1 × 1 TGA of `imageType` and `bitDepth` reports.
    static engine::Texture2D::PixelFormat uploadedFormat(std::uint8_t imageType, std::uint8_t bitDepth)
    {
        std::vector<unsigned char> file = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, bitDepth, 0};
        // The pixel follows the header: three bytes for a depth of 24, one for a depth of 8.
        file.resize(file.size() + bitDepth / 8, 0x80);
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
        if (!image->initWithImageData(file.data(), static_cast<ssize_t>(file.size())) ||
            !texture->initWithImage(image.get()))
            return engine::Texture2D::PixelFormat::NONE;
        return texture->getPixelFormat();
    }
};

TEST_F(DirectorTextureDefaultsTest, ImagesWithoutAlphaBecomeRGBA8888Textures)
{
    using Format = engine::Texture2D::PixelFormat;
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), Format::RGBA8888);
    constexpr std::uint8_t TRUE_COLOR = 2;
    constexpr std::uint8_t GREY = 3;
    // Neither image has an alpha channel, so following the image's own layout would give RGB888
    // and I8 instead.
    EXPECT_EQ(uploadedFormat(TRUE_COLOR, 24), Format::RGBA8888) << "an RGB888 image";
    EXPECT_EQ(uploadedFormat(GREY, 8), Format::RGBA8888) << "an I8 image";
}

} // namespace
