#pragma once
/// A self-pipe that wakes the console's network thread out of `poll`.
///
/// Shared (std::shared_ptr) between the console and its connections: a
/// main-thread answer may still be queued on a connection after the console
/// stopped, and its wake-up must then reach a pipe that still exists rather
/// than a descriptor number the process reused.

namespace engine {

class ConsoleWakeup {
public:
    ConsoleWakeup() = default;
    ~ConsoleWakeup();
    ConsoleWakeup(const ConsoleWakeup&) = delete;
    ConsoleWakeup& operator=(const ConsoleWakeup&) = delete;

    /// Make the pipe, both ends non-blocking; logs and returns false on failure.
    [[nodiscard]] bool init();

    /// Any thread: make the read end readable. Never blocks: a full pipe
    /// already holds a wake-up.
    void wake() const;

    /// Network thread: empty the pipe after `poll` reported it.
    void drain() const;

    /// The end to wait on.
    int readEnd() const { return _fds[0]; }

private:
    int _fds[2] = {-1, -1};
};

} // namespace engine
