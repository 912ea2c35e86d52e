/*
 * Checks that a mouse event's type selects which of the listener's four functions runs. SetUp
 * fills all four with recorders that append a short name to a shared list, and leaves registration
 * to the tests so that functions can be cleared or the listener cloned beforehand. The order of
 * the names in the list then shows which function each sent event reached.
 */
#include "engine/base/PoolManager.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerMouse.h"
#include "engine/core/events/EventMouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EventMouse;

class EventListenerMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = new engine::EventDispatcher();
        listener = engine::EventListenerMouse::create();
        listener->onMouseDown = record("down");
        listener->onMouseUp = record("up");
        listener->onMouseMove = record("move");
        listener->onMouseScroll = record("scroll");
    }
    void TearDown() override
    {
        dispatcher->release();
        engine::PoolManager::destroyInstance();
    }
    engine::EventListenerMouse::MouseCallback record(const std::string& name)
    {
        // The name is copied into the closure, since the argument may be a temporary string that
        // is gone by the time an event arrives.
        return [this, name](engine::Event*) { calls.push_back(name); };
    }
    void send(EventMouse::MouseEventType type)
    {
        EventMouse event(type);
        dispatcher->dispatchEvent(&event);
    }

    engine::EventDispatcher* dispatcher = nullptr;
    engine::EventListenerMouse* listener = nullptr;
    std::vector<std::string> calls;
};

TEST_F(EventListenerMouseTest, EachTypeReachesItsFunctionAndTypeZeroReachesNone)
{
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // Five events are sent but four names are expected: NONE comes first and adds nothing, so the
    // list begins with "down".
    for (auto type : {EventMouse::MouseEventType::NONE, EventMouse::MouseEventType::MOUSE_DOWN,
                      EventMouse::MouseEventType::MOUSE_MOVE, EventMouse::MouseEventType::MOUSE_UP,
                      EventMouse::MouseEventType::MOUSE_SCROLL})
        send(type);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "move", "up", "scroll"}));
}

TEST_F(EventListenerMouseTest, AnUnsetFunctionDoesNothingAndCloneCopiesTheRest)
{
    // Cleared before cloning, so the copy has no move function either. The move event passes
    // silently and the up event gives the one entry.
    listener->onMouseMove = nullptr;
    dispatcher->addEventListenerWithFixedPriority(listener->clone(), 1);
    send(EventMouse::MouseEventType::MOUSE_MOVE);
    send(EventMouse::MouseEventType::MOUSE_UP);
    EXPECT_EQ(calls, std::vector<std::string>{"up"});
}

} // namespace
