/*
 * Checks the easing actions, which wrap another action and pass it a reshaped progress. A table
 * maps curve names to creation functions, so the same checks run for each curve. A ProbeAction as
 * inner action counts starts and stops and records the progress it is given, while MoveBy and
 * RotateTo show reversing with and without a reversible inner action.
 */
#include "engine/core/actions/ActionEase.h"

#include "support/ActionTestSupport.h"

#include "engine/core/actions/MoveBy.h"
#include "engine/core/actions/RotateTo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

using engine::ActionEase;
using engine::ActionInterval;
using engine::Node;
using engine::Point;
using testing_support::ProbeAction;

namespace {

using ActionEaseTest = testing_support::ActionFixture;
using EaseFactory = std::function<ActionEase*(ActionInterval*)>;

// A curve under the name the cases use. The function type gives the differing create() functions
// one common signature.
struct Curve {
    const char* name;
    EaseFactory create;
};

const Curve curves[] = {
    {"BackIn", [](ActionInterval* a) { return engine::EaseBackIn::create(a); }},
    {"BackOut", [](ActionInterval* a) { return engine::EaseBackOut::create(a); }},
    {"BackInOut", [](ActionInterval* a) { return engine::EaseBackInOut::create(a); }},
    {"BounceIn", [](ActionInterval* a) { return engine::EaseBounceIn::create(a); }},
    {"BounceOut", [](ActionInterval* a) { return engine::EaseBounceOut::create(a); }},
    {"SineIn", [](ActionInterval* a) { return engine::EaseSineIn::create(a); }},
    {"SineOut", [](ActionInterval* a) { return engine::EaseSineOut::create(a); }},
};

// Returns a reference into the static table. An unknown name fails the test but still yields a
// usable factory, so the caller can carry on.
const EaseFactory& factory(const char* name)
{
    for (const Curve& curve : curves) {
        if (std::string(curve.name) == name)
            return curve.create;
    }
    ADD_FAILURE() << "no curve named " << name;
    return curves[0].create;
}

TEST_F(ActionEaseTest, CurvesReshapeTheProgress)
{
    struct Case {
        const char* curve;
        float t;
        float expected;
    };
    // The values mirror each other: an Out curve at t is 1 minus its In curve at 1 - t. BounceIn
    // at 0.8 is 1 - 0.3025 = 0.6975, with 0.3025 being BounceOut at 0.2. The Back curves leave the
    // range 0 to 1, so an inner action must cope with progress such as -0.0877 or 1.0877.
    const Case cases[] = {
        {"BackIn", 0.0f, 0.0f},       {"BackIn", 0.5f, -0.0876975f},  {"BackIn", 1.0f, 1.0f},
        {"BackOut", 0.0f, 0.0f},      {"BackOut", 0.5f, 1.0876975f},  {"BackOut", 1.0f, 1.0f},
        {"BackInOut", 0.25f, -0.0996818f}, {"BackInOut", 0.5f, 0.5f}, {"BackInOut", 0.75f, 1.0996818f},
        {"BackInOut", 1.0f, 1.0f},
        {"BounceOut", 0.0f, 0.0f},    {"BounceOut", 0.2f, 0.3025f},   {"BounceOut", 0.5f, 0.765625f},
        {"BounceOut", 0.8f, 0.94f},   {"BounceOut", 1.0f, 1.0f},
        {"BounceIn", 0.0f, 0.0f},     {"BounceIn", 0.5f, 0.234375f},  {"BounceIn", 0.8f, 0.6975f},
        {"BounceIn", 1.0f, 1.0f},
        {"SineIn", 0.5f, 0.29289322f}, {"SineIn", 1.0f, 1.0f},
        {"SineOut", 0.5f, 0.70710678f}, {"SineOut", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curve << " at " << c.t);
        ProbeAction* inner = ProbeAction::create(1.0f);
        ActionEase* ease = factory(c.curve)(inner);
        // Called without starting the action, since only the forwarded number matters.
        ease->update(c.t);
        // One update must reach the inner action exactly once; it also guards the index below.
        ASSERT_EQ(inner->updates.size(), 1u);
        EXPECT_NEAR(inner->updates[0], c.expected, 1e-6);
    }
}

TEST_F(ActionEaseTest, ReversesTakeTheOppositeCurveAroundTheReversedInnerAction)
{
    struct Case {
        const char* curve;
        const char* reversed;
    };
    const Case cases[] = {
        {"BackIn", "BackOut"},     {"BackOut", "BackIn"},     {"BackInOut", "BackInOut"},
        {"BounceIn", "BounceOut"}, {"BounceOut", "BounceIn"}, {"SineIn", "SineOut"},
        {"SineOut", "SineIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        // A new node per case, so the movement of one curve does not add to that of the next.
        Node* node = makeNode();
        ActionEase* ease = factory(c.curve)(engine::MoveBy::create(1.0f, Point(10, 0)));
        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        // typeid on a dereferenced pointer gives the class of the actual object, so this compares
        // the curves and not the declared type ActionEase.
        EXPECT_EQ(typeid(*reversed), typeid(*factory(c.reversed)(ProbeAction::create(1.0f))));
        testing_support::drive(reversed, node, {0.0f, 1.0f});
        // Whatever the curve does on the way, it ends at progress 1, so the node has made the
        // whole reversed move from (0, 0) to (-10, 0).
        EXPECT_EQ(node->getPosition(), Point(-10, 0));
        // RotateTo offers no reverse, and the easing has to pass that on as null instead of
        // wrapping nothing.
        EXPECT_EQ(factory(c.curve)(engine::RotateTo::create(1.0f, 5.0f))->reverse(), nullptr);
    }
}

TEST_F(ActionEaseTest, EasingsWrapTheirInnerAction)
{
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        // Without an inner action there is nothing to ease, so creation itself fails.
        EXPECT_EQ(curve.create(nullptr), nullptr);
        Node* node = makeNode();
        ProbeAction* inner = ProbeAction::create(0.0f);
        ActionEase* ease = curve.create(inner);
        // Compared with what the inner action reports, not with the 0 passed to create().
        EXPECT_EQ(ease->getDuration(), inner->getDuration());
        EXPECT_EQ(ease->getInnerAction(), inner);
        testing_support::drive(ease, node, {0.0f, 1.0f});
        EXPECT_TRUE(ease->isDone());
        ease->stop();
        EXPECT_EQ(inner->starts, 1);
        EXPECT_EQ(inner->stops, 1);
        // Exact, without a tolerance: rounding in a curve must not leave the inner action just
        // short of its end.
        EXPECT_EQ(inner->updates.back(), 1.0f);

        ActionEase* copy = ease->clone();
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        // The clone needs an inner action of its own, or two running easings would share one
        // action's state.
        EXPECT_NE(copy->getInnerAction(), inner);
        EXPECT_EQ(copy->getDuration(), ease->getDuration());
    }
}

} // namespace
