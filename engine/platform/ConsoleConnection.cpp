/*
 * Passes bytes from any thread to one client's socket through a string guarded by a mutex: send
 * appends and wakes the network thread, and flushOutput writes what the socket accepts. Closing
 * takes two steps: requestClose sets the flag and empties the queue, then closeSocket gives up the
 * descriptor. Commands reserve their main-thread work beforehand and release it afterwards, on
 * this connection's count and the shared one together.
 */
#include "engine/platform/ConsoleConnection.h"

#include "engine/base/Log.h"
#include "engine/platform/ConsoleUpload.h"
#include "engine/platform/ConsoleWakeup.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {
constexpr char PROMPT[] = "> ";
constexpr int PRINTF_BUFFER_SIZE = 16388;
// vsnprintf gets 16387 bytes, these characters and a zero, so it stays inside the 16388-byte
// buffer.
constexpr int PRINTF_MAX_LENGTH = 16386;
} // namespace

const std::string ConsoleConnection::TOO_MUCH_WORK_ANSWER = "Too much work waiting: command dropped\n";

ConsoleConnection::ConsoleConnection(int socket, std::shared_ptr<ConsoleWakeup> wakeup,
                                     const std::string& streamingName,
                                     std::shared_ptr<std::atomic<std::size_t>> allOutstandingWork)
    : _socket(socket), _wakeup(std::move(wakeup)), _lineReader(streamingName),
      _allOutstandingWork(std::move(allOutstandingWork))
{
}

ConsoleConnection::~ConsoleConnection()
{
    if (_socket >= 0)
        ::close(_socket);
}

void ConsoleConnection::send(const char* bytes, std::size_t length)
{
    // Acted on after the lock is gone: requestClose takes the same non-recursive mutex and would
    // deadlock.
    bool overflowed = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_closeRequested.load())
            return;
        if (_output.size() + length > MAX_QUEUED_OUTPUT)
            overflowed = true;
        else
            _output.append(bytes, length);
    }
    if (overflowed)
        requestClose("its output queue is over 1 MiB");
    else
        _wakeup->wake();
}

void ConsoleConnection::sendPrompt()
{
    // sizeof counts the array's terminating zero, so three bytes go out.
    send(PROMPT, sizeof PROMPT);
}

void ConsoleConnection::requestClose(const std::string& reason)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_closeRequested.load())
            return;
        _closeReason = reason;
        _output.clear();
        // Set under the mutex that send holds while it tests the flag, so nothing can be appended
        // after the clear.
        _closeRequested = true;
    }
    _wakeup->wake();
}

bool ConsoleConnection::hasOutput() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return !_output.empty();
}

void ConsoleConnection::flushOutput()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_output.empty() && !_closeRequested.load()) {
        // MSG_DONTWAIT keeps the held mutex from stalling senders; MSG_NOSIGNAL turns a vanished
        // peer into an error instead of a SIGPIPE.
        ssize_t sent = ::send(_socket, _output.data(), _output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            _output.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // The socket's buffer is full; the rest stays queued for a later call.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        const std::string reason = std::string("gone mid-send: ") + std::strerror(errno);
        lock.unlock();
        requestClose(reason);
        return;
    }
}

bool ConsoleConnection::reserveWork(std::size_t units)
{
    // Only this thread adds, so the count can only have fallen since the load.
    const std::size_t waiting = _outstandingWork.load();
    // Subtracting from the bound avoids an overflowing sum, and min keeps the difference from
    // wrapping. With 16000 waiting, 384 units pass and 385 are refused.
    if (units > MAX_OUTSTANDING_WORK - std::min(waiting, MAX_OUTSTANDING_WORK)) {
        // One line for a whole flood: the count of the run is logged when it ends.
        if (_droppedCommands++ == 0)
            log("Console: dropping a client's commands: %zu pieces of its work wait for the main thread", waiting);
        send(TOO_MUCH_WORK_ANSWER);
        return false;
    }
    if (_droppedCommands > 0) {
        log("Console: the client's commands run again; %zu were dropped", _droppedCommands);
        _droppedCommands = 0;
    }
    _outstandingWork += units;
    *_allOutstandingWork += units;
    return true;
}

void ConsoleConnection::releaseWork(std::size_t units)
{
    // The counts are unsigned: releasing more than was reserved would wrap them to a huge value.
    _outstandingWork -= units;
    *_allOutstandingWork -= units;
}

std::string ConsoleConnection::closeSocket()
{
    _upload.reset();
    std::lock_guard<std::mutex> lock(_mutex);
    _closeRequested = true;
    _output.clear();
    if (_socket >= 0) {
        ::close(_socket);
        // Keeps a second call or the destructor from closing a number the process may have reused.
        _socket = -1;
    }
    return _closeReason;
}

void ConsoleConnection::setUpload(std::unique_ptr<ConsoleUpload> upload)
{
    _upload = std::move(upload);
}

void socketPrintf(ConsoleConnection& connection, const char* format, ...)
{
    char buffer[PRINTF_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer, PRINTF_MAX_LENGTH + 1, format, arguments);
    va_end(arguments);
    if (written <= 0)
        return;
    // vsnprintf returns the untruncated length: for a text of 20000 characters it says 20000, but
    // only 16386 are in the buffer.
    connection.send(buffer, written > PRINTF_MAX_LENGTH ? PRINTF_MAX_LENGTH : static_cast<std::size_t>(written));
}

} // namespace engine
