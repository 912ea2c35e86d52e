/*
 * Checks the three positions a touch keeps: start, previous and current. The first setTouchInfo
 * fixes the start, and each later call moves the current position into the previous one.
 */
#include "engine/core/events/Touch.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchTest, FirstLocationIsTheStartAndEachUpdateKeepsThePrevious)
{
    auto* touch = new engine::Touch();
    touch->setTouchInfo(2, 10.0f, 20.0f);
    EXPECT_EQ(touch->getId(), 2);
    EXPECT_EQ(touch->getStartLocationInView(), engine::Point(10.0f, 20.0f));
    EXPECT_EQ(touch->getLocationInView(), engine::Point(10.0f, 20.0f));
    EXPECT_EQ(touch->getPreviousLocationInView(), engine::Point(0.0f, 0.0f));

    touch->setTouchInfo(2, 30.0f, 40.0f);
    // A second update is needed to tell previous from start: they are now (30, 40) and (10, 10 +
    // 10), with (50, 60) current.
    touch->setTouchInfo(2, 50.0f, 60.0f);
    EXPECT_EQ(touch->getStartLocationInView(), engine::Point(10.0f, 20.0f));
    EXPECT_EQ(touch->getPreviousLocationInView(), engine::Point(30.0f, 40.0f));
    EXPECT_EQ(touch->getLocationInView(), engine::Point(50.0f, 60.0f));
    touch->release();
}

TEST(TouchTest, StartsAtTheOriginWithSlotZero)
{
    engine::Touch touch;
    EXPECT_EQ(touch.getId(), 0);
    EXPECT_EQ(touch.getLocationInView(), engine::Point::ZERO);
    EXPECT_EQ(touch.getStartLocationInView(), engine::Point::ZERO);
}

} // namespace
