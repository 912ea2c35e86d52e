/*
 * Runs a ScrollView inside a real window and feeds it pointer and touch input, frame by frame. A
 * delegate records the offset at each scroll notification, so the tests can check how often and
 * when the view reports, as well as where the content ends up. Drags, glides after a release,
 * springing back, animated moves, pinches and touches that are refused or cut off are covered that
 * way. The later tests draw coloured patches and read pixels back to check the drawing order and
 * the clipping, including a view inside another view.
 */
#include "engine/widgets/ScrollView.h"

#include "WidgetWindowFixture.h"

#include "engine/platform/ScreenDpi.h"
#include "engine/widgets/ScrollViewDelegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::extension::ScrollView;
using testing_support::Rgba;

namespace {

/// Records every notification and the offset it saw.
class RecordingDelegate : public engine::extension::ScrollViewDelegate {
public:
    // Reads the offset during the callback, so an entry shows the view as a listener would see it
    // at that moment.
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }

    std::vector<Point> offsets;
    int zooms = 0;
};

/// Shows what the view holds.
class ProbeScrollView : public ScrollView {
public:
    static ProbeScrollView* create()
    {
        // Deleted directly when init fails, because the pool does not hold it yet at that point.
        auto* view = new ProbeScrollView();
        if (!view->init()) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }

    // Refused touches never enter this set, so the count tells whether a touch was accepted.
    std::size_t heldTouches() const { return getHeldTouches().size(); }
    /// A child of the view itself, beside the container: it does not scroll.
    void addFixed(engine::Node* child, int z) { Layer::addChildWithZOrderAndTag(child, z, child->getTag()); }
    using ScrollView::isDragging;
    using ScrollView::isTouchMoved;
};

constexpr Color4B RED(255, 0, 0, 255);
// Alternates with RED so that the stripes differ from each other, yet passes isRed as well.
constexpr Color4B DARK_RED(128, 0, 0, 255);
constexpr Color4B BLUE(0, 0, 255, 255);
constexpr Color4B GREEN(0, 255, 0, 255);

// These compare which channels are present, not how strong they are, so one check covers both
// shades of red.
bool isRed(const Rgba& pixel) { return pixel.r > 0 && pixel.g == 0 && pixel.b == 0; }
bool isBlue(const Rgba& pixel) { return pixel.b > 0 && pixel.r == 0 && pixel.g == 0; }
bool isGreen(const Rgba& pixel) { return pixel.g > 0 && pixel.r == 0 && pixel.b == 0; }
bool isBlack(const Rgba& pixel) { return pixel.r == 0 && pixel.g == 0 && pixel.b == 0; }

/// A 200 × 200 view at (100, 100) of the window over 200 × 1000 points of
/// stripes. Touches and the pointer use window pixels, y down from the top (320).
class ScrollViewTest : public testing_support::WidgetWindowFixture {
protected:
    static constexpr float VIEW = 200.0f;
    static constexpr float CONTENT_HEIGHT = 1000.0f;
    // The lowest offset: there the content's top edge meets the view's top, while at offset 0 the
    // bottom edges meet.
    static constexpr float MIN_Y = VIEW - CONTENT_HEIGHT; // -800
    // How far a glide may run past a limit before it is stopped, here down to -840 or up to 40.
    static constexpr float INSET = 0.2f * VIEW;          // 40

    void SetUp() override
    {
        WidgetWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        scroll = ProbeScrollView::create();
        ASSERT_NE(scroll, nullptr);
        scroll->setPosition(Point(100, 100));
        // Sizes the container, not the view; the view keeps the 200 × 200 it was initialised with.
        scroll->setContentSize(Size(VIEW, CONTENT_HEIGHT));
        addStripes(scroll, RED, DARK_RED);
        // Set after the calls that place and size the content, so the record starts empty.
        scroll->setDelegate(&delegate);
        scene->addChild(scroll);
        frames(1);
    }

    /// Stripes 20 high over the content and 100 points past each of its edges,
    /// so that only the clipping keeps them out of the rest of the window.
    static void addStripes(ScrollView* view, const Color4B& first, const Color4B& second)
    {
        const Size& content = view->getContentSize();
        // From -100 up to 1100 in steps of 20 makes 60 stripes. The index is negative at first,
        // and comparing its remainder with 0 works there too: -5 % 2 is -1, which picks the second
        // colour.
        for (float y = -100.0f; y < content.height + 100.0f; y += 20.0f)
            addPatch(view, int(y / 20.0f) % 2 == 0 ? first : second, -100, y, content.width + 200, 20);
    }

    /// The drag threshold in window pixels.
    float thresholdPixels() const
    {
        return ScrollView::DRAG_THRESHOLD_INCHES * float(engine::getScreenDpi());
    }

    /// Press at the view's centre and move the pointer just past the threshold
    /// (upwards when `up`), then 10 pixels further; returns the pointer's y.
    int startDrag(bool up)
    {
        // Window y grows downwards, so going up means subtracting.
        const int sign = up ? -1 : 1;
        press(200, 200);
        // The smallest whole distance strictly past the threshold: 17.5 gives 18, and exactly 18
        // gives 19.
        int y = 200 + sign * (int(std::floor(thresholdPixels())) + 1);
        dragTo(200, y);
        // Crossing the threshold starts the drag without moving the content. These 10 pixels are
        // the first that move it, so callers find the offset changed by 10.
        y += sign * 10;
        dragTo(200, y);
        return y;
    }

    ProbeScrollView* scroll = nullptr;
    RecordingDelegate delegate;
};

TEST_F(ScrollViewTest, AViewOverItsContainerKeepsItsOwnSizeAsItsBounds)
{
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 0));
    EXPECT_EQ(scroll->getViewSize(), Size(VIEW, VIEW));
    EXPECT_EQ(scroll->getContentSize(), Size(VIEW, CONTENT_HEIGHT));
    EXPECT_EQ(scroll->getContainer()->getContentSize(), Size(VIEW, CONTENT_HEIGHT));
    EXPECT_EQ(scroll->getBoundingBox().size, Size(VIEW, VIEW));
    EXPECT_EQ(scroll->getMinContainerOffset(), Point(0, MIN_Y));
    EXPECT_EQ(scroll->getMaxContainerOffset(), Point(0, 0));
    EXPECT_TRUE(scroll->getViewRect().isNearlyEqual(Rect(100, 100, VIEW, VIEW)));
    EXPECT_EQ(scroll->getChildrenCount(), 1u);
    // Children added through the view go to its container, which is why the 60 stripes are counted
    // there.
    EXPECT_EQ(scroll->getChildren().at(0), scroll->getContainer());
    EXPECT_EQ(scroll->getContainer()->getChildrenCount(), 60u);
    EXPECT_EQ(scroll->getDescription(), "<ScrollView | Tag = -1>");
}

TEST_F(ScrollViewTest, OffsetsMoveTheContainerAndNotifyEvenPastTheLimits)
{
    scroll->setContentOffset(Point(0, -300));
    scroll->setContentOffset(Point(0, 50));
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 50)); // bounceable: not clamped
    EXPECT_THAT(delegate.offsets, testing::ElementsAre(Point(0, -300), Point(0, 50)));

    // From 50 back to the upper limit 0, which is the third notification.
    scroll->clampContainer(false);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 0));
    scroll->clampContainer(false); // already inside: no notification
    EXPECT_EQ(delegate.offsets.size(), 3u);
}

TEST_F(ScrollViewTest, AnAnimatedOffsetNotifiesEveryFrameAndArrivesAfterItsDuration)
{
    scroll->setContentOffset(Point(0, -900), true); // the target is not clamped
    // The move's first frame starts it, the next ones advance it by 1/60 s.
    frames(8);
    EXPECT_NE(scroll->getContentOffset(), Point(0, -900));
    EXPECT_EQ(delegate.offsets.size(), 7u);
    frames(3);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, -900));
    // Compared again after five more frames: the per-frame notifications must end together with
    // the move.
    const std::size_t done = delegate.offsets.size();
    frames(5);
    EXPECT_EQ(delegate.offsets.size(), done) << "notifications go on after the move";
    EXPECT_EQ(delegate.offsets.back(), Point(0, -900));
}

TEST_F(ScrollViewTest, DraggingWaitsForTheThresholdThenFollowsThePointer)
{
    scroll->setDirection(ScrollView::Direction::VERTICAL);
    scroll->setContentOffset(Point(0, -400));
    delegate.offsets.clear();
    // The longest whole distance that stays under the threshold: 17.5 gives 17, and exactly 18
    // also gives 17.
    const int below = int(std::ceil(thresholdPixels())) - 1;

    press(200, 200);
    dragTo(203, 200 - below); // under the threshold: nothing
    EXPECT_TRUE(delegate.offsets.empty());
    EXPECT_FALSE(scroll->isTouchMoved());
    dragTo(200, 200 - below - 2); // crosses it: the drag starts, the content stays
    EXPECT_TRUE(scroll->isTouchMoved());
    // The start of the drag is reported although the offset has not changed.
    EXPECT_THAT(delegate.offsets, testing::ElementsAre(Point(0, -400)));

    // Window y grows downwards, GL y upwards: the pointer going up lifts the content.
    dragTo(207, 200 - below - 12);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, -390)); // x ignored when vertical
    dragTo(200, 200 - below - 2);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, -400));
    release();
}

TEST_F(ScrollViewTest, PastALimitTheContentMovesAtAThirdOfThePointer)
{
    scroll->setDirection(ScrollView::Direction::VERTICAL);
    const int y = startDrag(true); // offset 0 → 10: the step started inside the limits
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 10));
    dragTo(200, y - 20);
    // The step begins at 10, beyond the limit of 0, so all 20 pixels are resisted: about 16.7 at a
    // third. The 40 pixels back down then lead to about 3.3.
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 10 + 20 * ScrollView::OVERSCROLL_RESISTANCE);
    dragTo(200, y + 20); // back down while still above the limit: also resisted
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 10 + 20 * ScrollView::OVERSCROLL_RESISTANCE - 40 * ScrollView::OVERSCROLL_RESISTANCE);
    release();
}

/// The glide the view must run after a release with per-frame step `step`
/// from `offset`: one entry per frame, until the step is at most 1 point on
/// both axes or the offset reaches a bound 40 points past the limits.
std::vector<Point> expectedGlide(Point offset, Point step, float minY)
{
    std::vector<Point> glide;
    for (;;) {
        // The full step is applied before it is slowed, so a step of 16 from -574 gives -558 and
        // then -542.8. The frame that ends the glide is still part of the list.
        offset = offset + step;
        step = step * 0.95f;
        glide.push_back(offset);
        const bool atRest = std::fabs(step.x) <= 1 && std::fabs(step.y) <= 1;
        // The content is as wide as the view, so both x limits are 0 and the bounds lie 40 to
        // either side.
        if (atRest || offset.y >= 40 || offset.y <= minY - 40 || offset.x >= 40 || offset.x <= -40)
            return glide;
    }
}

TEST_F(ScrollViewTest, AReleasedDragGlidesOnSlowingDownThenRests)
{
    scroll->setDirection(ScrollView::Direction::VERTICAL);
    scroll->setContentOffset(Point(0, -600));
    const int y = startDrag(true);
    // The last movement before the release sets the speed of the glide, 16 points per frame. The
    // drag has brought the content from -600 to -590, and this takes it to -574.
    dragTo(200, y - 16);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, -574));
    release();
    // Drops the notifications of the drag, so what follows is the glide alone.
    delegate.offsets.clear();

    const std::vector<Point> glide = expectedGlide(Point(0, -574), Point(0, 16), MIN_Y);
    // Checks the set-up: past the limit the view would spring back and report more often than the
    // list says. From -574 the glide comes to rest near -273.
    ASSERT_LT(glide.back().y, 0.0f) << "the fixture should glide within the limits";
    // The ten extra frames would reveal notifications after the glide has come to rest.
    frames(int(glide.size()) + 10);
    ASSERT_EQ(delegate.offsets.size(), glide.size());
    for (std::size_t i = 0; i < glide.size(); ++i)
        EXPECT_FLOAT_EQ(delegate.offsets[i].y, glide[i].y) << "frame " << i;
    EXPECT_EQ(scroll->getContentOffset(), glide.back());
}

TEST_F(ScrollViewTest, AGlidePastTheEndStopsAtTheInsetAndSpringsBack)
{
    scroll->setDirection(ScrollView::Direction::VERTICAL);
    scroll->setContentOffset(Point(0, -760));
    // Downwards this time: -760 becomes -770, and the 20 pixels after it give -790.
    const int y = startDrag(false);
    dragTo(200, y + 20);
    release();
    const Point releasedAt = scroll->getContentOffset();
    EXPECT_EQ(releasedAt, Point(0, -790));
    delegate.offsets.clear();

    const std::vector<Point> glide = expectedGlide(releasedAt, Point(0, -20), MIN_Y);
    // The steps of -20, -19 and -18.05 lead to -810, -829 and -847.05. The last one passes -840
    // and ends the glide there; it is not pulled back to the bound.
    ASSERT_LE(glide.back().y, MIN_Y - INSET);
    frames(int(glide.size()) + 1); // a new timer's first frame only starts it
    ASSERT_EQ(delegate.offsets.size(), glide.size());
    EXPECT_FLOAT_EQ(delegate.offsets.back().y, glide.back().y);

    // 0.15 s back onto the limit, notified each frame, then silence.
    frames(8);
    // After eight frames the spring is still on its way, so it cannot have jumped to the limit.
    EXPECT_LT(scroll->getContentOffset().y, MIN_Y - 1);
    frames(3);
    EXPECT_NEAR(scroll->getContentOffset().y, MIN_Y, 1e-3);
    const std::size_t settled = delegate.offsets.size();
    // Counts from the end of the glide, so the glide's own notifications do not help to reach the
    // number.
    EXPECT_GE(settled - glide.size(), 9u) << "a notification each frame of the move";
    EXPECT_NEAR(delegate.offsets.back().y, MIN_Y, 1e-3);
    frames(10);
    EXPECT_EQ(delegate.offsets.size(), settled);
}

TEST_F(ScrollViewTest, AClickOrAHeldStillPointerStartsNoGlide)
{
    press(200, 200);
    release();
    press(200, 200);
    // One pixel on each axis stays under the threshold, so this remains a click for the view.
    dragTo(201, 201);
    release();
    // Time for a glide to show itself, had the release started one.
    frames(10);
    EXPECT_TRUE(delegate.offsets.empty());
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, APinchAtUnitZoomBoundsKeepsTheScaleButNotifies)
{
    touchBegin(1, 150, 200);
    // The second finger turns the drag into a pinch, so the view no longer counts as dragging.
    touchBegin(2, 250, 200);
    EXPECT_EQ(scroll->heldTouches(), 2u);
    EXPECT_FALSE(scroll->isDragging());
    // The fingers go from 100 to 130 apart, which would enlarge the content. The zoom bounds hold
    // the scale at 1, but the delegate hears of both a zoom and a scroll.
    touchMove(1, 120, 200);
    EXPECT_EQ(scroll->getContainer()->getScale(), 1.0f);
    EXPECT_EQ(delegate.zooms, 1);
    EXPECT_THAT(delegate.offsets, testing::ElementsAre(Point(0, 0)));
    touchEnd(1, 120, 200);
    touchEnd(2, 250, 200);
    EXPECT_EQ(scroll->heldTouches(), 0u);
}

TEST_F(ScrollViewTest, FingersThatStartOnOnePointDoNotZoom)
{
    touchBegin(1, 200, 200);
    touchBegin(2, 200, 200);
    // The fingers started 0 apart, and no ratio can be formed from that. The spread to 60 must
    // therefore be ignored rather than divided by zero.
    touchMove(2, 260, 200);
    EXPECT_EQ(delegate.zooms, 0);
    EXPECT_TRUE(delegate.offsets.empty());
    touchCancel(1, 200, 200);
    touchCancel(2, 260, 200);
    EXPECT_EQ(scroll->heldTouches(), 0u);
}

TEST_F(ScrollViewTest, ATouchOutsideOrAFourthIsRefusedAndAThirdChangesNothing)
{
    // The view starts at x = 100 and its left edge belongs to it, so 99 is the nearest point that
    // must be refused.
    touchBegin(1, 99, 200); // one pixel left of the view
    EXPECT_EQ(scroll->heldTouches(), 0u);
    touchEnd(1, 99, 200);

    touchBegin(1, 150, 150);
    touchBegin(2, 250, 200);
    // A third finger is accepted and held, but with three down the view neither drags nor zooms.
    touchBegin(3, 200, 200);
    EXPECT_EQ(scroll->heldTouches(), 3u);
    EXPECT_FALSE(scroll->isDragging());
    touchMove(3, 230, 120);
    touchMove(1, 100, 120);
    EXPECT_EQ(delegate.zooms, 0);
    touchBegin(4, 210, 210);
    EXPECT_EQ(scroll->heldTouches(), 3u);
    // Ends the refused fourth touch too, so that no touch stays open for the next test.
    for (intptr_t id : {1, 2, 3, 4})
        touchEnd(id, 200, 200);
    EXPECT_EQ(scroll->heldTouches(), 0u);
    EXPECT_TRUE(delegate.offsets.empty());
}

TEST_F(ScrollViewTest, ASecondFingerAfterTheDragStartedIsRefused)
{
    touchBegin(1, 200, 200);
    // Fifty pixels have to be past the threshold, which the next line asserts before the rest
    // relies on it.
    touchMove(1, 200, 150);
    ASSERT_TRUE(scroll->isTouchMoved());
    touchBegin(2, 250, 180); // inside the view
    EXPECT_EQ(scroll->heldTouches(), 1u);
    touchEnd(2, 250, 180); // the touch table is the process's: leave no touch behind
    // Cancelled, not ended: a real release would be allowed to glide.
    touchCancel(1, 200, 150);
    frames(5);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 0)) << "a cancel starts no glide";
}

TEST_F(ScrollViewTest, ADragDuringAnAnimatedMoveEndsItsPerFrameNotifications)
{
    scroll->setContentOffset(Point(0, -300), true);
    frames(2);
    // Touching the view stops the per-frame notifications but not the animated move.
    touchBegin(1, 200, 200);
    // Taken after the touch, so anything reported while it began does not count.
    const std::size_t before = delegate.offsets.size();
    frames(12);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, -300)) << "the move itself runs to its end";
    EXPECT_EQ(delegate.offsets.size(), before + 1) << "only the arrival is notified";
    touchEnd(1, 200, 200);
}

TEST_F(ScrollViewTest, AViewHiddenMidDragForgetsTheTouchAndDragsAgainWhenShown)
{
    touchBegin(1, 200, 200);
    touchMove(1, 200, 150);
    // Hidden while the finger is down, so the release below reaches a view that cannot be seen.
    // The view must still let go of the touch, or it would refuse or misread the next one.
    scroll->setVisible(false);
    touchEnd(1, 200, 150);
    EXPECT_EQ(scroll->heldTouches(), 0u);
    EXPECT_FALSE(scroll->isTouchMoved());
    scroll->setVisible(true);
    frames(5);
    // The one entry comes from crossing the threshold, which reports without moving the content.
    EXPECT_TRUE(delegate.offsets.size() == 1 && delegate.offsets[0] == Point(0, 0)) << "no glide after a hidden release";

    touchBegin(1, 200, 200);
    EXPECT_EQ(scroll->heldTouches(), 1u);
    // The first move starts a new drag, and the second lifts the content by its 10 pixels. A
    // leftover from the hidden drag would give another offset.
    touchMove(1, 200, 150);
    touchMove(1, 200, 140);
    EXPECT_EQ(scroll->getContentOffset(), Point(0, 10));
    touchEnd(1, 200, 140);
}

TEST_F(ScrollViewTest, TouchOffForgetsTheHeldTouches)
{
    touchBegin(1, 200, 200);
    touchMove(1, 200, 150);
    // Switching touch off must drop the held touch at once, without waiting for the finger to
    // lift.
    scroll->setTouchEnabled(false);
    EXPECT_EQ(scroll->heldTouches(), 0u);
    EXPECT_FALSE(scroll->isDragging());
    // The finger is lifted all the same, to clear it from the touch table before the next press
    // uses the same id.
    touchEnd(1, 200, 150);
    scroll->setTouchEnabled(true);
    frames(1);
    touchBegin(1, 200, 200);
    EXPECT_EQ(scroll->heldTouches(), 1u);
    touchEnd(1, 200, 200);
}

// ---- drawing order ----------------------------------------------------------------

engine::LayerColor* square(const Color4B& color, float x, float y)
{
    engine::LayerColor* patch = engine::LayerColor::createWithColor(color);
    patch->setContentSize(Size(40, 40));
    patch->setPosition(Point(x, y));
    return patch;
}

TEST_F(ScrollViewTest, ChildrenBesideTheContainerAreDrawnByZThenByArrival)
{
    // The container has z 0, so -1 puts this square behind the stripes and the probe at its centre
    // must show red.
    scroll->addFixed(square(GREEN, 10, 10), -1); // under the content: window 110..150
    scroll->addFixed(square(BLUE, 60, 10), 1);
    scroll->addFixed(square(BLUE, 110, 10), 1);
    scroll->addFixed(square(GREEN, 110, 10), 1); // the later of a tie goes on top
    // The centres of the three places: the square under the content, the lone blue one, and the
    // blue and green pair.
    const std::vector<std::pair<int, int>> probes = {{130, 130}, {180, 130}, {230, 130}};
    // The second round follows a new sort. Children of equal z must keep their order through it,
    // or green and blue could swap.
    for (int round = 0; round < 2; ++round) {
        const std::vector<Rgba> pixels = drawAndRead(probes);
        EXPECT_TRUE(isRed(pixels[0])) << "round " << round << ": " << pixels[0];
        EXPECT_TRUE(isBlue(pixels[1])) << "round " << round << ": " << pixels[1];
        EXPECT_TRUE(isGreen(pixels[2])) << "round " << round << ": " << pixels[2];
        scroll->addFixed(engine::Node::create(), 1); // the view sorts its children again
    }
}

TEST_F(ScrollViewTest, AViewKeepsItsPlaceUnderALaterSiblingOfTheSameZ)
{
    // Added to the scene after the view and with the same z, so it belongs on top of the stripes
    // at (175, 175).
    addPatch(scene, GREEN, 150, 150, 50, 50);
    for (int round = 0; round < 2; ++round) {
        const Rgba pixel = drawAndRead({{175, 175}})[0];
        EXPECT_TRUE(isGreen(pixel)) << "round " << round << ": " << pixel;
        scene->addChild(engine::Node::create()); // the scene sorts its children again
    }
}

// ---- clipping -------------------------------------------------------------------

/// Pixels just inside and just outside each edge of `box` (whole pixels), at
/// the middle of the other axis.
struct EdgeProbe {
    std::vector<std::pair<int, int>> inside;
    std::vector<std::pair<int, int>> outside;
};

// Left and bottom are the first pixels inside, right and top the first ones outside. For 100 to
// 300 the inner probes are at 100 and 299, the outer ones at 99 and 300.
EdgeProbe edgesOf(int left, int bottom, int right, int top)
{
    const int midX = (left + right) / 2;
    const int midY = (bottom + top) / 2;
    return {{{left, midY}, {right - 1, midY}, {midX, bottom}, {midX, top - 1}},
            {{left - 1, midY}, {right, midY}, {midX, bottom - 1}, {midX, top}}};
}

struct ParentCase {
    const char* name;
    Point position;
    float scaleX;
    float scaleY;
    // The box the view must fill in the window, with left below right and bottom below top even
    // when the parent is flipped.
    int left, bottom, right, top;
};

TEST_F(ScrollViewTest, ContentShowsOnlyInsideTheViewWhereverItsParentPutsIt)
{
    // The view's corners at 100 and 300 are scaled and then moved. For the second case x is -20 +
    // 0.5 * 100 = 30 and -20 + 0.5 * 300 = 130. In the flipped case 420 - 100 = 320 becomes the
    // right edge and 420 - 300 = 120 the left one.
    const ParentCase cases[] = {
        {"in place", Point(0, 0), 1.0f, 1.0f, 100, 100, 300, 300},
        {"moved and scaled", Point(-20, 30), 0.5f, 0.75f, 30, 105, 130, 255},
        {"flipped", Point(420, 300), -1.0f, -0.5f, 120, 150, 320, 250},
    };
    // Leaving the scene drops the scene's reference, so this one keeps the view alive until the
    // new parent holds it.
    scroll->retain();
    scroll->removeFromParentAndCleanup(false);
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    parent->addChild(scroll);
    scroll->release();
    for (const ParentCase& c : cases) {
        parent->setPosition(c.position);
        parent->setScaleXY(c.scaleX, c.scaleY);
        const Rect rect = scroll->getViewRect();
        EXPECT_TRUE(rect.isNearlyEqual(Rect(c.left, c.bottom, c.right - c.left, c.top - c.bottom))) << c.name;
        const EdgeProbe probe = edgesOf(c.left, c.bottom, c.right, c.top);
        // Starts as true, so the check at the end also fails if the callback never runs.
        bool scissorAfter = true;
        const std::vector<Rgba> in = drawAndRead(probe.inside, [&] { scissorAfter = view->isScissorEnabled(); });
        // The stripes reach 100 points past the content on all sides, so black here means that
        // they were clipped, not that nothing was there.
        const std::vector<Rgba> out = drawAndRead(probe.outside);
        for (std::size_t i = 0; i < in.size(); ++i) {
            EXPECT_TRUE(isRed(in[i])) << c.name << " inside " << i << ": " << in[i];
            EXPECT_TRUE(isBlack(out[i])) << c.name << " outside " << i << ": " << out[i];
        }
        EXPECT_FALSE(scissorAfter) << c.name;
    }
}

/// A second 200 × 200 view of blue stripes at `position` in the first one's
/// container, and a green band over the first one's whole width drawn after
/// it, which only the first view's box (put back) may clip.
class NestedScrollViewTest : public ScrollViewTest {
protected:
    void addInner(const Point& position)
    {
        inner = ScrollView::create();
        ASSERT_NE(inner, nullptr);
        // As big as the view itself, so the inner content fills the box without being scrolled.
        inner->setContentSize(Size(VIEW, VIEW));
        addStripes(inner, BLUE, BLUE);
        inner->setPosition(position);
        // In the outer view's container, so the inner view is itself content that the outer box
        // clips.
        scroll->addChildWithZOrder(inner, 1);
        // In the window the band runs from x = 0 to 400, past the outer view's 100 to 300 on both
        // sides. Its z of 2 has it drawn after the inner view has set and given up its own box.
        addPatch(scroll, GREEN, -100, 20, 400, 10, 2); // window y 120..130
    }

    ScrollView* inner = nullptr;
};

TEST_F(NestedScrollViewTest, AViewInAViewShowsTheIntersectionOfBoth)
{
    addInner(Point(100, 50)); // window 200..400 × 150..350; both: 200..300 × 150..300
    bool scissorAfter = true;
    // The first three lie inside both boxes. The next two are just left of and below the inner
    // view, where the outer stripes show. Then come one pixel right of and one above the outer
    // view. The last three lie on the green band: one inside the outer box and one just past each
    // of its sides.
    const std::vector<Rgba> pixels = drawAndRead(
        {{200, 200}, {299, 299}, {200, 150}, {199, 200}, {250, 149}, {300, 200}, {250, 300}, {150, 125},
         {99, 125}, {300, 125}},
        [&] { scissorAfter = view->isScissorEnabled(); });
    EXPECT_TRUE(isBlue(pixels[0])) << pixels[0];
    EXPECT_TRUE(isBlue(pixels[1])) << pixels[1];
    EXPECT_TRUE(isBlue(pixels[2])) << pixels[2];
    EXPECT_TRUE(isRed(pixels[3])) << pixels[3];
    EXPECT_TRUE(isRed(pixels[4])) << pixels[4];
    EXPECT_TRUE(isBlack(pixels[5])) << pixels[5];
    EXPECT_TRUE(isBlack(pixels[6])) << pixels[6];
    EXPECT_TRUE(isGreen(pixels[7])) << pixels[7];
    EXPECT_TRUE(isBlack(pixels[8])) << "the outer box is back for later children: " << pixels[8];
    EXPECT_TRUE(isBlack(pixels[9])) << pixels[9];
    EXPECT_FALSE(scissorAfter);
}

TEST_F(NestedScrollViewTest, AViewOutsideItsParentsBoxDrawsNothing)
{
    // The inner box starts at 350, beyond the outer view's right edge at 300, so the two share
    // nothing. The blue stripes begin at 250 and would cover the probe at 280 if an empty
    // intersection were treated as no clipping.
    addInner(Point(250, 0)); // window 350..550: its stripes reach back to 250
    const std::vector<Rgba> pixels = drawAndRead({{280, 200}, {320, 200}, {150, 125}, {300, 125}});
    EXPECT_TRUE(isRed(pixels[0])) << "no overhang of the inner view: " << pixels[0];
    EXPECT_TRUE(isBlack(pixels[1])) << pixels[1];
    // The band is drawn after the inner view and must appear, so the empty box may not stay in
    // force for later children.
    EXPECT_TRUE(isGreen(pixels[2])) << pixels[2];
    EXPECT_TRUE(isBlack(pixels[3])) << pixels[3];
}

} // namespace
