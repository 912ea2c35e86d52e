#pragma once
/// What render asks of the engine's scheduler: call a method of a target at
/// every frame's timer pass, until told to stop.
///
/// The scheduler lives in the core, above render; the Director hands its own
/// to the texture cache, which ticks only while asynchronous loads are
/// waiting to be delivered.

namespace engine {

class Ref;

class TickScheduler {
public:
    /// A method of a Ref that takes the frame's delta time.
    using Tick = void (Ref::*)(float);

    virtual ~TickScheduler() = default;

    /// Call `tick` on `target` (not retained) at every timer pass, from the
    /// next frame on; the scheduler keeps itself alive until `stopTicks`.
    virtual void startTicks(Tick tick, Ref* target) = 0;

    /// Stop what `startTicks` began and let the scheduler go.
    virtual void stopTicks(Tick tick, Ref* target) = 0;
};

} // namespace engine
