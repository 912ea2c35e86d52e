/*
 * Moves simulated touches from the network thread to the view, spread over frames. A push stores
 * its events under a lock and asks the main thread for a delivery unless one is already on its
 * way. A delivery takes a batch, asks for the next one if events remain, and then sends its batch
 * with the lock released.
 */
#include "engine/core/ConsoleTouchQueue.h"

#include "engine/core/Director.h"
#include "engine/platform/ConsoleConnection.h"
#include "engine/platform/GLView.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
void sendToView(const ConsoleTouchQueue::Event& event)
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    switch (event.phase) {
    case ConsoleTouchQueue::Phase::BEGIN:
        view->handleTouchesBegin(1, &event.id, &event.x, &event.y);
        break;
    case ConsoleTouchQueue::Phase::MOVE:
        view->handleTouchesMove(1, &event.id, &event.x, &event.y);
        break;
    case ConsoleTouchQueue::Phase::END:
        view->handleTouchesEnd(1, &event.id, &event.x, &event.y);
        break;
    }
}
} // namespace

ConsoleTouchQueue::ConsoleTouchQueue(Console::MainThreadRunner runOnMainThread)
    : _runOnMainThread(std::move(runOnMainThread))
{
}

void ConsoleTouchQueue::push(const Console::ConnectionPtr& connection, const std::vector<Event>& events)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const Event& event : events)
            _waiting.push_back({event, connection});
        if (_deliveryRequested || _waiting.empty())
            return;
        _deliveryRequested = true;
    }
    // Called after the lock is released, so the runner does not run under the queue's mutex.
    requestDelivery();
}

void ConsoleTouchQueue::requestDelivery()
{
    // The delivery holds the queue: it may run after the commands are gone.
    _runOnMainThread([queue = shared_from_this()] { queue->deliver(); });
}

void ConsoleTouchQueue::deliver()
{
    std::vector<Waiting> batch;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const std::size_t count = std::min(_waiting.size(), MAX_EVENTS_PER_FRAME);
        batch.assign(std::make_move_iterator(_waiting.begin()),
                     std::make_move_iterator(_waiting.begin() + static_cast<std::ptrdiff_t>(count)));
        _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(count));
        more = !_waiting.empty();
        // Of 2500 waiting events, three deliveries take 1000, 1000 and 500. The flag stays set
        // through the first two, so a push in between does not ask again.
        _deliveryRequested = more;
    }
    // Queued from inside the main thread's run of queued work, this runs in the next frame.
    if (more)
        requestDelivery();
    for (const Waiting& waiting : batch) {
        sendToView(waiting.event);
        // Released even when there was no view to take the event, so the connection's count still
        // comes down.
        waiting.connection->releaseWork(1);
    }
}

} // namespace engine
