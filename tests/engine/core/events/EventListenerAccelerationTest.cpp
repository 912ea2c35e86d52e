/*
 * Sends one acceleration reading through a dispatcher that holds a listener and its clone, and
 * checks that both run the same callback. The callback captures a local vector by reference, so
 * the clone's call lands in the same record as the original's.
 */
#include "engine/base/PoolManager.h"
#include "engine/core/events/EventAcceleration.h"
#include "engine/core/events/EventDispatcher.h"
#include "engine/core/events/EventListenerAcceleration.h"

#include <gtest/gtest.h>

namespace {

TEST(EventListenerAccelerationTest, CallbackReceivesTheEventsReadingAndCloneKeepsIt)
{
    auto* dispatcher = new engine::EventDispatcher();
    std::vector<double> seen;
    auto* listener = engine::EventListenerAcceleration::create(
        [&seen](engine::Acceleration* reading, engine::Event*) { seen.push_back(reading->y); });
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    dispatcher->addEventListenerWithFixedPriority(listener->clone(), 2);

    engine::EventAcceleration event(engine::Acceleration{0.0, 0.5, 0.0, 1.0});
    dispatcher->dispatchEvent(&event);
    // One dispatch adds y = 0.5 twice, once per registered listener.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0.5}));

    dispatcher->release();
    engine::PoolManager::destroyInstance();
}

} // namespace
