/*
 * Runs two parameterized suites over the listener kinds. The first creates and clones one listener
 * of each kind and checks the state it starts in; the second checks which callbacks must be set
 * before checkAvailable returns true. Each table row carries a factory function instead of a
 * finished listener, so the object is created inside the running test and enters the autorelease
 * pool that the fixture's teardown destroys.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/core/events/EventListenerAcceleration.h"
#include "engine/core/events/EventListenerCustom.h"
#include "engine/core/events/EventListenerKeyboard.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventListenerTouchAllAtOnce.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::EventListener;

// One row of the kind table: how to make a listener, and the type and ID it must report.
struct KindCase {
    const char* name;
    // Called once in each test body. Building the listener while the table is being set up would
    // tie one object to a pool that an earlier test's teardown destroys.
    std::function<EventListener*()> make;
    EventListener::Type type;
    std::string listenerID;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as KindCase. It makes failure messages show the row's name in place of a dump of the
// object's bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class EventListenerKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    void TearDown() override { engine::PoolManager::destroyInstance(); }
};

TEST_P(EventListenerKindTest, FactoryGivesAPausedUnregisteredAutoreleasedListenerOfItsKind)
{
    EventListener* listener = GetParam().make();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->getType(), GetParam().type);
    EXPECT_EQ(listener->getListenerID(), GetParam().listenerID);
    EXPECT_TRUE(listener->isPaused());
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getFixedPriority(), 0);
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    // The count of one together with membership in the current pool means that the pool holds the
    // sole reference. Code that wants to keep the listener beyond the pool's next clearing has to
    // retain it.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    EXPECT_TRUE(engine::PoolManager::getInstance()->getCurrentPool()->contains(listener));
}

TEST_P(EventListenerKindTest, CloneIsAFreshListenerOfTheSameKind)
{
    EventListener* listener = GetParam().make();
    EventListener* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    // The comparison is by address: type and ID are equal, but the clone must be a separate object
    // with a pool entry of its own.
    EXPECT_NE(copy, listener);
    EXPECT_EQ(copy->getType(), listener->getType());
    EXPECT_EQ(copy->getListenerID(), listener->getListenerID());
    EXPECT_TRUE(copy->isPaused());
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_TRUE(engine::PoolManager::getInstance()->getCurrentPool()->contains(copy));
}

// The built-in kinds have constant IDs, while the custom kind uses the event name it was created
// with, here "game_over". The last argument turns each row's name into the test's suffix, so names
// must be unique and contain just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EventListenerKindTest,
    ::testing::Values(
        KindCase{"TouchOneByOne", [] { return engine::EventListenerTouchOneByOne::create(); },
                 EventListener::Type::TOUCH_ONE_BY_ONE, "__engine_touch_one_by_one"},
        KindCase{"TouchAllAtOnce", [] { return engine::EventListenerTouchAllAtOnce::create(); },
                 EventListener::Type::TOUCH_ALL_AT_ONCE, "__engine_touch_all_at_once"},
        KindCase{"Keyboard", [] { return engine::EventListenerKeyboard::create(); },
                 EventListener::Type::KEYBOARD, "__engine_keyboard"},
        KindCase{"Mouse", [] { return engine::EventListenerMouse::create(); }, EventListener::Type::MOUSE,
                 "__engine_mouse"},
        KindCase{"Acceleration", [] { return engine::EventListenerAcceleration::create(nullptr); },
                 EventListener::Type::ACCELERATION, "__engine_acceleration"},
        KindCase{"Custom", [] { return engine::EventListenerCustom::create("game_over", [](engine::EventCustom*) {}); },
                 EventListener::Type::CUSTOM, "game_over"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the availability table: a listener with a certain set of callbacks, and the answer
// checkAvailable must give for it.
struct AvailabilityCase {
    const char* name;
    std::function<EventListener*()> make;
    bool available;
};

void PrintTo(const AvailabilityCase& c, std::ostream* out) { *out << c.name; }

class EventListenerAvailabilityTest : public ::testing::TestWithParam<AvailabilityCase> {
protected:
    void TearDown() override { engine::PoolManager::destroyInstance(); }
};

TEST_P(EventListenerAvailabilityTest, CheckAvailableFollowsTheCallbacksTheDispatcherNeeds)
{
    EventListener* listener = GetParam().make();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->checkAvailable(), GetParam().available);
}

// Creates a listener, lets the given function fill in its callbacks, and returns it as the base
// type that the table's factories need. Callers must name Kind explicitly, because it cannot be
// deduced from a lambda through the std::function parameter; that choice also fixes what auto*
// means in their generic lambdas.
template <class Kind>
EventListener* withCallback(std::function<void(Kind*)> set)
{
    Kind* listener = Kind::create();
    set(listener);
    return listener;
}

using engine::EventListenerKeyboard;
using engine::EventListenerTouchAllAtOnce;
using engine::EventListenerTouchOneByOne;

// The kinds differ in what they require. One-by-one touch needs onTouchBegan, whatever else is
// set; all-at-once touch and keyboard are satisfied by a single callback such as the ended or
// released one; mouse and acceleration listeners count as available with none; a custom listener
// needs its callback.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventListenerAvailabilityTest,
    ::testing::Values(
        AvailabilityCase{"OneByOneWithoutBegan",
                         [] { return withCallback<EventListenerTouchOneByOne>([](auto* l) {
                                  // Two callbacks are set and the answer is still false, which
                                  // shows that the began callback itself is required and not just
                                  // any one of them.
                                  l->onTouchMoved = [](engine::Touch*, engine::Event*) {};
                                  l->onTouchEnded = [](engine::Touch*, engine::Event*) {};
                              }); },
                         false},
        AvailabilityCase{"OneByOneWithOnlyBegan",
                         [] { return withCallback<EventListenerTouchOneByOne>([](auto* l) {
                                  l->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
                              }); },
                         true},
        AvailabilityCase{"AllAtOnceWithNothing", [] { return EventListenerTouchAllAtOnce::create(); }, false},
        AvailabilityCase{"AllAtOnceWithOnlyEnded",
                         [] { return withCallback<EventListenerTouchAllAtOnce>([](auto* l) {
                                  l->onTouchesEnded = [](const std::vector<engine::Touch*>&, engine::Event*) {};
                              }); },
                         true},
        AvailabilityCase{"KeyboardWithNothing", [] { return EventListenerKeyboard::create(); }, false},
        AvailabilityCase{"KeyboardWithOnlyReleased",
                         [] { return withCallback<EventListenerKeyboard>([](auto* l) {
                                  l->onKeyReleased = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
                              }); },
                         true},
        AvailabilityCase{"MouseWithNothing", [] { return engine::EventListenerMouse::create(); }, true},
        AvailabilityCase{"AccelerationWithNothing", [] { return engine::EventListenerAcceleration::create(nullptr); },
                         true},
        AvailabilityCase{"CustomWithEmptyCallback", [] { return engine::EventListenerCustom::create("a", nullptr); },
                         false},
        AvailabilityCase{"CustomWithCallback",
                         [] { return engine::EventListenerCustom::create("a", [](engine::EventCustom*) {}); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
