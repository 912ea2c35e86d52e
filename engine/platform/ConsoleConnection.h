#pragma once
/// One client of the debug console: its socket, its output queue and the
/// state of what it is sending.
///
/// Shared (std::shared_ptr) by the network thread and by the work a command
/// queued for the main thread, which holds the connection, never the bare
/// socket. Only the network thread touches the socket; any thread may queue
/// answers. Once the connection is closed its queue is dropped and later
/// answers are ignored, so nothing meant for this client can reach a new one
/// that got the same descriptor number.
///
/// It also counts the main-thread work its commands have waiting: a command
/// whose work would take the count over MAX_OUTSTANDING_WORK is dropped and
/// the client told so, so no client can pile up work faster than the main
/// thread does it.

#include "engine/platform/ConsoleLineReader.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class ConsoleUpload;
class ConsoleWakeup;

class ConsoleConnection {
public:
    /// An output queue longer than this closes the client: it stopped reading.
    static constexpr std::size_t MAX_QUEUED_OUTPUT = 1 << 20;
    /// Pieces of main-thread work (one touch event, one report, ...) a client
    /// may have waiting: room for the longest swipe and then some.
    static constexpr std::size_t MAX_OUTSTANDING_WORK = 16384;
    /// The answer to a command dropped for that bound.
    static const std::string TOO_MUCH_WORK_ANSWER;

    /// Takes over `socket` (non-blocking, connected); `wakeup` tells the network
    /// thread that output is waiting; `allOutstandingWork` counts the work of
    /// every connection of the console.
    ConsoleConnection(int socket, std::shared_ptr<ConsoleWakeup> wakeup, const std::string& streamingName,
                      std::shared_ptr<std::atomic<std::size_t>> allOutstandingWork);
    /// Closes the socket if the network thread did not.
    ~ConsoleConnection();
    ConsoleConnection(const ConsoleConnection&) = delete;
    ConsoleConnection& operator=(const ConsoleConnection&) = delete;

    // ---- any thread -------------------------------------------------------

    /// Queue `length` bytes for the client; ignored once closed. A queue over
    /// MAX_QUEUED_OUTPUT closes the connection instead.
    void send(const char* bytes, std::size_t length);
    void send(const std::string& bytes) { send(bytes.data(), bytes.size()); }

    /// Queue the prompt: "> " and its zero byte.
    void sendPrompt();

    /// Ask the network thread to close this client; queued output is dropped.
    /// The first reason given is kept for the log.
    void requestClose(const std::string& reason);

    bool isClosed() const { return _closeRequested.load(); }

    /// Count `units` pieces of main-thread work about to be queued. Over
    /// MAX_OUTSTANDING_WORK nothing is counted, the client gets
    /// TOO_MUCH_WORK_ANSWER, the first drop of a run is logged, and the result
    /// is false: the caller drops the command. Network thread.
    [[nodiscard]] bool reserveWork(std::size_t units);

    /// `units` pieces of the counted work have run.
    void releaseWork(std::size_t units);

    std::size_t outstandingWork() const { return _outstandingWork.load(); }

    // ---- network thread ---------------------------------------------------

    int socket() const { return _socket; }

    /// Whether queued output waits for the socket.
    bool hasOutput() const;

    /// Write as much queued output as the socket takes without blocking; a
    /// client gone mid-send closes the connection.
    void flushOutput();

    /// Close the socket and drop the queue; returns the reason for the log.
    std::string closeSocket();

    ConsoleLineReader& lineReader() { return _lineReader; }

    /// The upload in progress, if any (owned).
    ConsoleUpload* upload() const { return _upload.get(); }
    void setUpload(std::unique_ptr<ConsoleUpload> upload);

private:
    int _socket;
    std::shared_ptr<ConsoleWakeup> _wakeup;
    mutable std::mutex _mutex;
    std::string _output;
    std::string _closeReason;
    std::atomic<bool> _closeRequested{false};
    ConsoleLineReader _lineReader;
    std::unique_ptr<ConsoleUpload> _upload;
    std::atomic<std::size_t> _outstandingWork{0};
    std::shared_ptr<std::atomic<std::size_t>> _allOutstandingWork;
    std::size_t _droppedCommands = 0; // network thread only
};

/// Format like printf (at most 16386 characters) and queue the text, without
/// its terminating zero, on `connection`.
void socketPrintf(ConsoleConnection& connection, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace engine
