/*
 * Checks how a one-by-one touch listener keeps its list of claimed touches. A began event offers
 * the listener each touch in turn, and those for which onTouchBegan returns true are claimed until
 * an ended or cancelled event names them. The tests register a listener, send touch events built
 * by the fixture and read the claims back, also from a clone.
 */
#include "engine/base/PoolManager.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerTouchOneByOne.h"
#include "engine/core/events/EventTouch.h"
#include "engine/core/events/Touch.h"

#include <gtest/gtest.h>

namespace {

using engine::EventTouch;
using engine::Touch;

class EventListenerTouchOneByOneTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        dispatcher->release();
        engine::PoolManager::destroyInstance();
    }
    void send(EventTouch::EventCode code, const std::vector<Touch*>& touches)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher->dispatchEvent(&event);
    }

    engine::EventDispatcher* dispatcher = new engine::EventDispatcher();
    // Claims are compared by address, so the same two objects are reused across the events of a
    // test. As members they outlive TearDown, where the dispatcher and the pools are released.
    Touch first;
    Touch second;
};

TEST_F(EventListenerTouchOneByOneTest, ClaimsGrowOnAcceptedBeganAndShrinkOnEndOrCancel)
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch* touch, engine::Event*) { return touch != nullptr; };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    send(EventTouch::EventCode::BEGAN, {&first, &second});
    EXPECT_EQ(listener->getClaimedTouches(), (std::vector<Touch*>{&first, &second}));
    // Ending the first touch must leave the second claimed: the list goes from two entries to one,
    // and the cancel below empties it.
    send(EventTouch::EventCode::ENDED, {&first});
    EXPECT_EQ(listener->getClaimedTouches(), std::vector<Touch*>{&second});
    send(EventTouch::EventCode::CANCELLED, {&second});
    EXPECT_TRUE(listener->getClaimedTouches().empty());
}

TEST_F(EventListenerTouchOneByOneTest, RefusedTouchIsNotClaimed)
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Refuses the first touch and accepts the second, so the one claim left also shows that a
    // refusal does not end the offering of later touches.
    listener->onTouchBegan = [this](Touch* touch, engine::Event*) { return touch == &second; };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    send(EventTouch::EventCode::BEGAN, {&first, &second});
    EXPECT_EQ(listener->getClaimedTouches(), std::vector<Touch*>{&second});
}

TEST_F(EventListenerTouchOneByOneTest, CloneCopiesClaimsSwallowingAndFunctionsButStartsFresh)
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    int began = 0;
    // Counts the call and accepts at once: the incremented value is 1 and then 2, both above zero.
    listener->onTouchBegan = [&began](Touch*, engine::Event*) { return ++began > 0; };
    listener->setSwallowTouches(true);
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    send(EventTouch::EventCode::BEGAN, {&first, &second});

    // Cloned after the began event so that there are two claims to copy. Registration, the
    // priority of 1 and the unpaused state belong to the original and must not carry over.
    auto* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClaimedTouches(), (std::vector<Touch*>{&first, &second}));
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->isPaused());
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_EQ(copy->getFixedPriority(), 0);
    ASSERT_TRUE(copy->onTouchBegan);
    // Calling the copy's function directly raises the shared counter from the 2 dispatched touches
    // to 3. The null event is harmless here because the lambda ignores its arguments.
    copy->onTouchBegan(&first, nullptr);
    EXPECT_EQ(began, 3);
}

} // namespace
