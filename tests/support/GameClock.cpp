/*
 * Steps another process's clock through a ClockControl in a shared, memory-mapped file: this side
 * writes the limit and polls the reading and the standstill mark. If the file cannot be made or
 * mapped, _control stays null, and stepping reports false and the time 0.
 */
#include "support/GameClock.h"

#include "support/ClockControl.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace testing_support {
namespace {
constexpr double NANOSECONDS = 1e9;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(2);
} // namespace

GameClock::GameClock(std::string path) : _path(std::move(path))
{
    const int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The file was just cut to length 0; touching a mapped page beyond its end would raise SIGBUS.
    if (fd < 0 || ::ftruncate(fd, sizeof(ClockControl)) != 0) {
        std::perror(_path.c_str());
        if (fd >= 0)
            ::close(fd);
        return;
    }
    void* page = ::mmap(nullptr, sizeof(ClockControl), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (page == MAP_FAILED) {
        std::perror(_path.c_str());
        return;
    }
    // The new file is all zeros: a limit of 0 holds the clock where the game first reads it.
    _control = static_cast<ClockControl*>(page);
}

GameClock::~GameClock()
{
    if (!_control)
        return;
    // The limit must be lifted while the page is still mapped.
    run();
    ::munmap(_control, sizeof(ClockControl));
}

bool GameClock::advance(double seconds, const std::function<bool()>& running, double waitSeconds)
{
    if (!_control)
        return false;
    // One deadline covers both waits below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    const auto waitFor = [&](const std::function<bool()>& done) {
        while (!done() && running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(POLL_INTERVAL);
        // Asked once more, so a condition met just as the game ended or time ran out still counts.
        return done();
    };
    // Until the game has once stood still, its clock has no reading to step from.
    if (!waitFor([this] { return _control->waitingAt.load() != 0; }))
        return false;
    // With the clock at 2,000,000,000 ns, a step of 0.5 s gives the target 2,500,000,000.
    const std::int64_t target = _control->now.load() + static_cast<std::int64_t>(seconds * NANOSECONDS);
    _control->limit.store(target);
    return waitFor([this, target] { return _control->waitingAt.load() >= target; });
}

void GameClock::run()
{
    if (_control)
        _control->limit.store(ClockControl::NO_LIMIT);
}

double GameClock::seconds() const
{
    return _control ? static_cast<double>(_control->now.load()) / NANOSECONDS : 0.0;
}

} // namespace testing_support
