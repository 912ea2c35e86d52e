/*
 * Drives the view protocol without a window, first its scaling and then its touch handling. The
 * scaling cases set a frame size and then a design resolution, in that order because the scales
 * and viewport are computed from the frame when the design is set. The touch cases build on that
 * result: pixel locations pass through the viewport into design points, and a recorder behind the
 * event dispatcher writes down what comes out as text lines.
 */
#include "engine/platform/GLViewProtocol.h"

#include "InputRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Policy = engine::GLViewProtocol::ResolutionPolicy;

/// The protocol alone: no window library behind it.
class HeadlessView : public engine::GLViewProtocol {
public:
    void end() override {}
    bool isWindowOpen() const override { return false; }
    void swapBuffers() override {}
    void setTextInputActive(bool) override {}
};

// One row of input and expected results. The requested design is the same for every row, so
// `design` is what the view reports afterwards, which a policy may have changed. `viewport` is in
// frame pixels and `visible` in design points.
struct PolicyCase {
    const char* name;
    engine::Size frame;
    Policy policy;
    float scaleX;
    float scaleY;
    engine::Size design;
    engine::Rect viewport;
    engine::Rect visible;
};

class GLViewProtocolPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(GLViewProtocolPolicyTest, ScalesTheDesignAreaOntoTheFrame)
{
    const PolicyCase& c = GetParam();
    HeadlessView view;
    view.setFrameSize(c.frame.width, c.frame.height);
    view.setDesignResolutionSize(512, 320, c.policy);

    // Worked example for FIXED_HEIGHT on 1280 × 720: the scale is 720 / 320 = 2.25, the width 1280
    // / 2.25 = 568.9 rounds up to 569, and 569 × 2.25 = 1280.25 pixels is centred at x = (1280 -
    // 1280.25) / 2 = -0.125.
    EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY);
    EXPECT_EQ(view.getDesignResolutionSize(), c.design);
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.x, c.viewport.origin.x);
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.y, c.viewport.origin.y);
    EXPECT_FLOAT_EQ(view.getViewPortRect().size.width, c.viewport.size.width);
    EXPECT_FLOAT_EQ(view.getViewPortRect().size.height, c.viewport.size.height);
    engine::Rect visible = view.getVisibleRect();
    // The table gives these values to four decimals, too coarse for a float equality check. For
    // COVER on 800 × 600 the left edge is 80 / 1.875 = 42.6667 points and the width 800 / 1.875 =
    // 426.6667.
    EXPECT_NEAR(visible.origin.x, c.visible.origin.x, 0.01f);
    EXPECT_NEAR(visible.origin.y, c.visible.origin.y, 0.01f);
    EXPECT_NEAR(visible.size.width, c.visible.size.width, 0.01f);
    EXPECT_NEAR(visible.size.height, c.visible.size.height, 0.01f);
    EXPECT_EQ(view.getFrameSize(), c.frame) << "the frame is never adjusted";
}

// Every case scales a design of 512 × 320.
INSTANTIATE_TEST_SUITE_P(
    Policies, GLViewProtocolPolicyTest,
    ::testing::Values(
        PolicyCase{"FixedHeightExact", {1024, 640}, Policy::FIXED_HEIGHT, 2, 2, {512, 320}, {0, 0, 1024, 640},
                   {0, 0, 512, 320}},
        PolicyCase{"FixedHeightWiderFrame", {1280, 720}, Policy::FIXED_HEIGHT, 2.25f, 2.25f, {569, 320},
                   {-0.125f, 0, 1280.25f, 720}, {0, 0, 569, 320}},
        PolicyCase{"FixedWidth", {1280, 720}, Policy::FIXED_WIDTH, 2.5f, 2.5f, {512, 288}, {0, 0, 1280, 720},
                   {0, 0, 512, 288}},
        // 700 / 1.953125 = 358.4: the design height rounds up, so the picture overlaps the frame.
        PolicyCase{"FixedWidthTallerFrame", {1000, 700}, Policy::FIXED_WIDTH, 1.953125f, 1.953125f, {512, 359},
                   {0, -0.5859375f, 1000, 701.171875f}, {0, 0, 512, 359}},
        PolicyCase{"CoverCropsTheSides", {800, 600}, Policy::COVER, 1.875f, 1.875f, {512, 320},
                   {-80, 0, 960, 600}, {42.6667f, 0, 426.6667f, 320}},
        PolicyCase{"FitLeavesBorders", {800, 600}, Policy::FIT, 1.5625f, 1.5625f, {512, 320}, {0, 50, 800, 500},
                   {0, 0, 512, 320}},
        PolicyCase{"IndependentStretches", {1280, 720}, Policy::INDEPENDENT, 2.5f, 2.25f, {512, 320},
                   {0, 0, 1280, 720}, {0, 0, 512, 320}},
        PolicyCase{"UnsetStretchesToo", {1280, 720}, Policy::UNSET, 2.5f, 2.25f, {512, 320}, {0, 0, 1280, 720},
                   {0, 0, 512, 320}}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

TEST(GLViewProtocolTest, StartsWithNoPolicyUnitScalesAndNoViewport)
{
    HeadlessView view;
    EXPECT_EQ(view.getResolutionPolicy(), Policy::UNSET);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    EXPECT_EQ(view.getScaleY(), 1.0f);
    EXPECT_TRUE(view.getViewPortRect().isNearlyEqual(engine::Rect::ZERO));
    EXPECT_EQ(view.getFrameSize(), engine::Size::ZERO);
    EXPECT_EQ(view.getViewName(), "");
}

// A new frame size overwrites the design size at once, yet scale and viewport keep the values of
// the last design call: 640 / 320 = 2 and 512 × 2 by 320 × 2. Callers have to set the design
// resolution again after a resize.
TEST(GLViewProtocolTest, FrameSizeSetsTheDesignSizeWithoutRecomputing)
{
    HeadlessView view;
    view.setFrameSize(1024, 640);
    view.setDesignResolutionSize(512, 320, Policy::FIXED_HEIGHT);
    view.setFrameSize(800, 600);
    EXPECT_EQ(view.getFrameSize(), engine::Size(800, 600));
    EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(800, 600));
    EXPECT_EQ(view.getScaleX(), 2.0f) << "the scales wait for the next design resolution";
    EXPECT_EQ(view.getViewPortRect().size, engine::Size(1024, 640));
}

// A rejected call changes nothing at all: the policy stays UNSET and the design size is still the
// one taken over from the frame.
TEST(GLViewProtocolTest, DesignSizeWithAZeroSideIsIgnored)
{
    HeadlessView view;
    view.setFrameSize(1024, 640);
    view.setDesignResolutionSize(0, 320, Policy::COVER);
    view.setDesignResolutionSize(512, 0, Policy::COVER);
    EXPECT_EQ(view.getResolutionPolicy(), Policy::UNSET);
    EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(1024, 640));
    EXPECT_TRUE(view.getViewPortRect().isNearlyEqual(engine::Rect::ZERO));
}

// Oversized sides are cut to the limit with their sign kept, and a side exactly at the limit
// passes unchanged. NaN is not clamped; the whole call is dropped, so the design stays at the
// frame's 1024 × 640.
TEST(GLViewProtocolTest, SizesBeyondAWindowAreClamped)
{
    constexpr float MAX = engine::GLViewProtocol::MAX_WINDOW_SIDE;
    const float infinity = INFINITY;
    struct Case {
        float width, height;
        engine::Size design;
    };
    const Case cases[] = {
        {2147483647.0f, 2147483647.0f, {MAX, MAX}},
        {infinity, 320, {MAX, 320}},
        {-1e12f, 1e12f, {-MAX, MAX}},
        {MAX, 1, {MAX, 1}},
        {NAN, 320, {1024, 640}}, // ignored, as a zero side is
    };
    for (const Case& c : cases) {
        HeadlessView view;
        view.setFrameSize(1024, 640);
        view.setDesignResolutionSize(c.width, c.height, Policy::INDEPENDENT);
        EXPECT_EQ(view.getDesignResolutionSize(), c.design) << c.width << " x " << c.height;
        const engine::Rect visible = view.getVisibleRect();
        // The absolute value is needed because a negative design side is kept. A NaN in the result
        // would fail here too, since it compares false with everything.
        EXPECT_LE(std::fabs(visible.size.width), MAX);
        EXPECT_LE(std::fabs(visible.size.height), MAX);
    }
    // The frame has the same limit, and the design size takes over the clamped values rather than
    // the raw ones.
    HeadlessView view;
    view.setFrameSize(1e10f, -1e10f);
    EXPECT_EQ(view.getFrameSize(), engine::Size(MAX, -MAX));
    EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(MAX, -MAX));
}

// With no frame there is nothing to divide by, so the first call stores the policy but leaves
// scale and viewport at their starting values. The design call is repeated once the frame is
// known, because setting the frame alone computes nothing.
TEST(GLViewProtocolTest, ZeroFrameDefersTheComputationUntilTheNextCall)
{
    HeadlessView view;
    view.setDesignResolutionSize(512, 320, Policy::COVER);
    EXPECT_EQ(view.getResolutionPolicy(), Policy::COVER);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    EXPECT_TRUE(view.getViewPortRect().isNearlyEqual(engine::Rect::ZERO));

    view.setFrameSize(800, 600);
    view.setDesignResolutionSize(512, 320, Policy::COVER);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.875f);
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.x, -80.0f);
}

TEST(GLViewProtocolTest, ViewNameIsStored)
{
    HeadlessView view;
    view.setViewName("board");
    EXPECT_EQ(view.getViewName(), "board");
}

/// Touches go through the dispatcher the view is handed; every case leaves the
/// process-wide touch table empty again.
class GLViewProtocolTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setEventDispatcher(recorder.dispatcher());
        // Cover on 800 × 600: viewport (-80, 0, 960, 600), 1.875 pixels per point.
        view.setFrameSize(800, 600);
        view.setDesignResolutionSize(512, 320, Policy::COVER);
    }

    // The callback goes first because it may hold references to locals of a test body that has
    // already returned, and the cancel below can still report touches. Ids 0 to 15 cover every id
    // the cases use; a touch left active would occupy a slot in the next case.
    void TearDown() override
    {
        recorder.onTouches = nullptr;
        std::vector<intptr_t> ids;
        for (intptr_t id = 0; id < 16; ++id)
            ids.push_back(id);
        std::vector<float> zeros(ids.size(), 0.0f);
        view.handleTouchesCancel(int(ids.size()), ids.data(), zeros.data(), zeros.data());
    }

    // The count comes from `ids` alone, so `xs` and `ys` must be at least as long.
    void begin(std::vector<intptr_t> ids, std::vector<float> xs, std::vector<float> ys)
    {
        view.handleTouchesBegin(int(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void move(std::vector<intptr_t> ids, std::vector<float> xs, std::vector<float> ys)
    {
        view.handleTouchesMove(int(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void end(std::vector<intptr_t> ids, std::vector<float> xs, std::vector<float> ys)
    {
        view.handleTouchesEnd(int(ids.size()), ids.data(), xs.data(), ys.data());
    }

    HeadlessView view;
    testing_support::InputRecorder recorder;
};

TEST_F(GLViewProtocolTouchTest, PlatformIdsTakeSlotsAndLocationsMapIntoTheViewport)
{
    // Ids 7 and 9 take slots 0 and 1 in order of arrival, and the later lines name the slot, not
    // the id. Moving 9 alone therefore reports slot 1, at ((293.75 + 80) / 1.875, 150 / 1.875) =
    // (199.333, 80).
    begin({7, 9}, {100, 200}, {300, 75});
    move({9}, {293.75f}, {150});
    end({7, 9}, {-80, 293.75f}, {0, 150});
    // Pixel (100, 300) is point ((100 + 80) / 1.875, 300 / 1.875).
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                  "began 0 (96,160) 1 (149.333,40)",
                                  "moved 1 (199.333,80)",
                                  "ended 0 (0,0) 1 (199.333,80)",
                              }));
}

// The three locations map to points (0,0), (100,100) and (200,200). Two moves are needed to tell
// the previous location from the start. The touch is not ended here, so the table still holds it
// while the pointer is read.
TEST_F(GLViewProtocolTouchTest, TouchKeepsItsStartAndPreviousLocation)
{
    engine::Touch* seen = nullptr;
    recorder.onTouches = [&seen](const std::vector<engine::Touch*>& touches) { seen = touches.at(0); };
    begin({3}, {-80}, {0});
    move({3}, {107.5f}, {187.5f});
    move({3}, {295}, {375});
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getStartLocationInView(), engine::Point(0, 0));
    EXPECT_EQ(seen->getPreviousLocationInView(), engine::Point(100, 100));
    EXPECT_EQ(seen->getLocationInView(), engine::Point(200, 200));
}

TEST_F(GLViewProtocolTouchTest, SixthTouchIsIgnored)
{
    begin({10, 11, 12, 13, 14, 15}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_EQ(recorder.lines[0], "began 0 (42.6667,0) 1 (42.6667,0) 2 (42.6667,0) 3 (42.6667,0) 4 (42.6667,0)");

    move({15}, {10}, {10});
    end({15}, {10}, {10});
    EXPECT_EQ(recorder.lines.size(), 1u) << "the sixth id never became active";
}

// A second begin for an active id neither restarts nor moves its touch, and a cancel with a count
// of zero accepts null arrays.
TEST_F(GLViewProtocolTouchTest, RepeatedBeginAndUnknownIdsSendNothing)
{
    begin({4}, {-80}, {0});
    begin({4}, {100}, {100});
    move({5}, {100}, {100});
    end({5}, {100}, {100});
    view.handleTouchesCancel(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"began 0 (0,0)"}));
}

TEST_F(GLViewProtocolTouchTest, EndedSlotIsTakenAgainByTheNextTouch)
{
    begin({1, 2}, {-80, -80}, {0, 0});
    end({1}, {-80}, {0});
    begin({3}, {-80}, {0});
    EXPECT_EQ(recorder.lines.back(), "began 0 (0,0)") << "the lowest free slot is reused";
    // Slot 0 now belongs to id 3 and slot 1 still to id 2, so id 1 returns in slot 2 instead of
    // its former one.
    begin({1}, {-80}, {0});
    EXPECT_EQ(recorder.lines.back(), "began 2 (0,0)") << "an ended id can begin again";
}

TEST_F(GLViewProtocolTouchTest, CancelFreesTheSlotsWithItsOwnCode)
{
    begin({8}, {-80}, {0});
    // The temporary vectors live until the end of this full expression, so their pointers stay
    // valid for the whole call.
    view.handleTouchesCancel(1, std::vector<intptr_t>{8}.data(), std::vector<float>{107.5f}.data(),
                             std::vector<float>{187.5f}.data());
    begin({9}, {-80}, {0});
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"began 0 (0,0)", "cancelled 0 (100,100)", "began 0 (0,0)"}));
}

TEST_F(GLViewProtocolTouchTest, EndedTouchIsReleasedUnlessAListenerKeptIt)
{
    engine::Touch* kept = nullptr;
    recorder.onTouches = [&kept](const std::vector<engine::Touch*>& touches) {
        // Only the first report takes a reference; a second retain on a later report would spoil
        // the counts checked below.
        if (!kept) {
            kept = touches.at(0);
            kept->retain();
        }
    };
    begin({6}, {-80}, {0});
    ASSERT_NE(kept, nullptr);
    // One reference is the table's and one is the listener's.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    end({6}, {-80}, {0});
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the table dropped its reference";
    // This gives back the last reference, so `kept` must not be used afterwards.
    kept->release();
}

} // namespace
