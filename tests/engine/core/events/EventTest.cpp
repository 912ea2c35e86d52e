/*
 * Checks the state that events have right after construction, without involving a dispatcher. One
 * test walks all five kinds through the common base class, and the others look at what the touch,
 * mouse and custom events add. The events are plain stack objects, so no pool or release is
 * needed.
 */
#include "engine/core/events/Event.h"
#include "engine/core/events/EventAcceleration.h"
#include "engine/core/events/EventCustom.h"
#include "engine/core/events/EventKeyboard.h"
#include "engine/core/events/EventMouse.h"
#include "engine/core/events/EventTouch.h"

#include <gtest/gtest.h>

namespace {

using engine::Event;

TEST(EventTest, EachKindCarriesItsFixedTypeCodeAndStartsUnstoppedWithoutTarget)
{
    engine::EventTouch touch;
    engine::EventKeyboard keyboard(engine::EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    engine::EventAcceleration acceleration(engine::Acceleration{});
    engine::EventMouse mouse(engine::EventMouse::MouseEventType::MOUSE_DOWN);
    engine::EventCustom custom("name");
    // The numbers are written out instead of using the enumerators, so reordering the type
    // enumeration makes this test fail.
    const std::pair<Event*, int> cases[] = {{&touch, 0}, {&keyboard, 1}, {&acceleration, 2}, {&mouse, 3}, {&custom, 4}};
    for (const auto& [event, code] : cases) {
        EXPECT_EQ(static_cast<int>(event->getType()), code);
        EXPECT_FALSE(event->isStopped());
        EXPECT_EQ(event->getCurrentTarget(), nullptr);
    }
    // Run on one kind after the loop, once its unstopped start has been checked.
    custom.stopPropagation();
    EXPECT_TRUE(custom.isStopped());
}

TEST(EventTest, TouchEventReservesRoomForFiveTouches)
{
    engine::EventTouch event;
    EXPECT_TRUE(event.getTouches().empty());
    // The list is empty but already has storage, so adding up to five touches needs no
    // reallocation. The comparison allows a larger capacity.
    EXPECT_GE(event.getTouches().capacity(), 5u);
}

TEST(EventTest, MouseEventStartsWithButtonCursorAndScrollAtZero)
{
    engine::EventMouse event(engine::EventMouse::MouseEventType::MOUSE_SCROLL);
    EXPECT_EQ(event.getMouseButton(), 0);
    EXPECT_EQ(event.getCursorX(), 0.0f);
    EXPECT_EQ(event.getCursorY(), 0.0f);
    EXPECT_EQ(event.getScrollX(), 0.0f);
    EXPECT_EQ(event.getScrollY(), 0.0f);
}

TEST(EventTest, CustomEventKeepsItsNameAndBorrowsItsUserData)
{
    int data = 7;
    engine::EventCustom event("director_after_draw");
    EXPECT_EQ(event.getEventName(), "director_after_draw");
    EXPECT_EQ(event.getUserData(), nullptr);
    // The same address must come back, not a copy. It points to a local variable, so the event
    // must not free it.
    event.setUserData(&data);
    EXPECT_EQ(event.getUserData(), &data);
}

} // namespace
