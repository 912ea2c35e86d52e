/*
 * Checks how custom events find their listeners: by matching the event's name against the name a
 * listener was created with. The fixture gives each test its own dispatcher and a list of calls,
 * which the callbacks built by listenFor fill and send triggers. Teardown releases the dispatcher
 * and then destroys the autorelease pools.
 */
#include "engine/base/PoolManager.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerCustom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EventListenerCustomTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        dispatcher->release();
        engine::PoolManager::destroyInstance();
    }
    engine::EventListenerCustom* listenFor(const std::string& eventName)
    {
        // The name is captured by value because the callback runs after this call has returned.
        // Recording both names would expose a wrongly routed event.
        return engine::EventListenerCustom::create(eventName, [this, eventName](engine::EventCustom* event) {
            calls.push_back(eventName + " got " + event->getEventName());
        });
    }
    void send(const std::string& eventName)
    {
        engine::EventCustom event(eventName);
        dispatcher->dispatchEvent(&event);
    }

    engine::EventDispatcher* dispatcher = new engine::EventDispatcher();
    std::vector<std::string> calls;
};

TEST_F(EventListenerCustomTest, OnlyListenersOfTheEventsNameReceiveIt)
{
    dispatcher->addEventListenerWithFixedPriority(listenFor("director_after_draw"), 1);
    dispatcher->addEventListenerWithFixedPriority(listenFor("director_after_visit"), 1);
    send("director_after_draw");
    send("nobody_listens");
    EXPECT_EQ(calls, std::vector<std::string>{"director_after_draw got director_after_draw"});
}

TEST_F(EventListenerCustomTest, CloneListensToTheSameNameWithTheSameCallback)
{
    // The source listener is never added, so the single call recorded below must come from the
    // clone.
    auto* copy = listenFor("score")->clone();
    EXPECT_EQ(copy->getListenerID(), "score");
    dispatcher->addEventListenerWithFixedPriority(copy, 1);
    send("score");
    EXPECT_EQ(calls, std::vector<std::string>{"score got score"});
}

TEST_F(EventListenerCustomTest, ListenerWithoutCallbackIsNotAdded)
{
    auto* listener = engine::EventListenerCustom::create("score", nullptr);
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    EXPECT_FALSE(listener->isRegistered());
    // A count of one shows that the refused listener was not retained by the dispatcher.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
}

} // namespace
