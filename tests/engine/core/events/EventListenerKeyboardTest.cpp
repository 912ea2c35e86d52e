/*
 * Checks that a key event with its pressed flag set runs onKeyPressed and one without it runs
 * onKeyReleased. SetUp builds a listener whose two functions log the key's number, but leaves it
 * unregistered so that a test can alter or clone it first. Each test then registers one listener,
 * sends events through the dispatcher and compares the log.
 */
#include "engine/base/PoolManager.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventListenerKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EventKeyboard;

class EventListenerKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = new engine::EventDispatcher();
        listener = engine::EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode key, engine::Event*) {
            calls.push_back("pressed " + std::to_string(static_cast<int>(key)));
        };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode key, engine::Event*) {
            calls.push_back("released " + std::to_string(static_cast<int>(key)));
        };
    }
    void TearDown() override
    {
        dispatcher->release();
        engine::PoolManager::destroyInstance();
    }
    void send(EventKeyboard::KeyCode key, bool pressed)
    {
        // The event lives on the stack, which suffices because the expectations rely on
        // dispatchEvent having run the callbacks before it returns.
        EventKeyboard event(key, pressed);
        dispatcher->dispatchEvent(&event);
    }

    engine::EventDispatcher* dispatcher = nullptr;
    engine::EventListenerKeyboard* listener = nullptr;
    std::vector<std::string> calls;
};

TEST_F(EventListenerKeyboardTest, PressGoesToOnKeyPressedAndReleaseToOnKeyReleasedOnly)
{
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    send(EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    send(EventKeyboard::KeyCode::KEY_BACKSPACE, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed 8", "released 8"}));
}

TEST_F(EventListenerKeyboardTest, AnUnsetFunctionIsSkipped)
{
    // The release function is still set, so the listener remains eligible for registration. The
    // press then leaves no entry, and the release alone logs "released 27".
    listener->onKeyPressed = nullptr;
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    send(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    send(EventKeyboard::KeyCode::KEY_ESCAPE, false);
    EXPECT_EQ(calls, std::vector<std::string>{"released 27"});
}

TEST_F(EventListenerKeyboardTest, CloneCallsTheSameFunctions)
{
    // Just the copy is registered, so one entry proves that the function was carried over; had
    // both been added, the log would hold two.
    auto* copy = listener->clone();
    dispatcher->addEventListenerWithFixedPriority(copy, 1);
    send(EventKeyboard::KeyCode::KEY_SPACE, true);
    EXPECT_EQ(calls, std::vector<std::string>{"pressed 32"});
}

} // namespace
