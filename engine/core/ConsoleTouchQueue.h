#pragma once
/// The touch events that the console's "touch" command simulates, on their
/// way to the view.
///
/// A swipe is up to thousands of events, and several clients may send them;
/// delivered all in one frame they would stall it. The main thread therefore
/// takes at most MAX_EVENTS_PER_FRAME events a frame, in the order they came,
/// and leaves the rest for the next frames. Each event counts against the
/// work bound of the connection that asked for it until it is delivered.
///
/// Shared (std::shared_ptr) by the console's commands, which add events on
/// the network thread, and by the main-thread work that delivers them.
///
/// Usage:
/// \code
/// auto queue = std::make_shared<ConsoleTouchQueue>(console.getMainThreadRunner());
/// if (connection->reserveWork(events.size()))    // counted until delivered
///     queue->push(connection, std::move(events));
/// \endcode

#include "engine/platform/Console.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class ConsoleTouchQueue : public std::enable_shared_from_this<ConsoleTouchQueue> {
public:
    /// The most events one frame delivers.
    static constexpr std::size_t MAX_EVENTS_PER_FRAME = 1000;

    enum class Phase { BEGIN, MOVE, END };

    /// One touch at (x, y) in window pixels.
    struct Event {
        Phase phase;
        intptr_t id;
        float x;
        float y;
    };

    /// `runOnMainThread` hands the delivery to the main thread.
    explicit ConsoleTouchQueue(Console::MainThreadRunner runOnMainThread);
    ConsoleTouchQueue(const ConsoleTouchQueue&) = delete;
    ConsoleTouchQueue& operator=(const ConsoleTouchQueue&) = delete;

    /// Queue `events` for `connection`, which has reserved one piece of work
    /// per event; each is released once delivered. Any thread.
    void push(const Console::ConnectionPtr& connection, const std::vector<Event>& events);

private:
    struct Waiting {
        Event event;
        Console::ConnectionPtr connection;
    };

    /// Main thread: deliver the next events and ask for the next frame if more wait.
    void deliver();
    void requestDelivery();

    Console::MainThreadRunner _runOnMainThread;
    std::mutex _mutex;
    std::deque<Waiting> _waiting;
    bool _deliveryRequested = false;
};

} // namespace engine
