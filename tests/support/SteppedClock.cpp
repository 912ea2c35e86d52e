// Preloaded into the game by a test that steps its clock (see GameClock): the
// main thread's monotonic clock, which paces the frames and moves every
// action, runs with real time up to the limit the shared page sets and stands
// still there. The frame loop's waits on that clock wait for the limit to
// move instead of spinning, so a stopped game costs no core; other threads
// (the sound mixer, the music loaders) keep real time.
#include "support/ClockControl.h"
#include "support/NextSymbol.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using testing_support::ClockControl;
using ClockRead = int (*)(clockid_t, timespec*);
using ClockSleep = int (*)(clockid_t, int, const timespec*, timespec*);
using Yield = int (*)();

constexpr std::int64_t NANOSECONDS = 1000000000LL;
// How often a stopped main thread looks whether the limit has moved.
constexpr timespec LOOK_INTERVAL{0, 1000000};

ClockControl* control = nullptr;
// The main thread's alone: game time = real time − offset, never going back.
std::int64_t offset = 0;
std::int64_t last = 0;

ClockRead realRead()
{
    static const ClockRead read = testing_support::nextSymbol<ClockRead>("clock_gettime");
    return read;
}

std::int64_t toNanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * NANOSECONDS + time.tv_nsec;
}

timespec toTimespec(std::int64_t nanoseconds)
{
    return timespec{static_cast<time_t>(nanoseconds / NANOSECONDS), static_cast<long>(nanoseconds % NANOSECONDS)};
}

std::int64_t realNow()
{
    timespec now{};
    realRead()(CLOCK_MONOTONIC, &now);
    return toNanoseconds(now);
}

bool stepped(clockid_t clock)
{
    return control && clock == CLOCK_MONOTONIC && ::syscall(SYS_gettid) == ::getpid();
}

/// The game's clock: real time until the limit, then the limit (or the last
/// reading, when the limit was set below it) until the limit moves on.
std::int64_t gameNow()
{
    const std::int64_t real = realNow();
    std::int64_t value = real - offset;
    const std::int64_t limit = control->limit.load();
    if (value > limit) {
        value = std::max(limit, last);
        offset = real - value;
    }
    last = value;
    control->now.store(value);
    return value;
}

bool atTheLimit()
{
    return gameNow() >= control->limit.load();
}

void waitForTheLimit()
{
    control->waitingAt.store(last);
    nanosleep(&LOOK_INTERVAL, nullptr);
}

__attribute__((constructor)) void mapTheControl()
{
    const char* path = std::getenv(ClockControl::FILE_VARIABLE);
    if (!path)
        return;
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    void* page = ::mmap(nullptr, sizeof(ClockControl), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (page == MAP_FAILED)
        return;
    last = realNow();
    control = static_cast<ClockControl*>(page);
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time)
{
    if (!stepped(clock))
        return realRead()(clock, time);
    *time = toTimespec(gameNow());
    return 0;
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remain)
{
    static const ClockSleep realSleep = testing_support::nextSymbol<ClockSleep>("clock_nanosleep");
    if (!stepped(clock) || !(flags & TIMER_ABSTIME))
        return realSleep(clock, flags, request, remain);
    const std::int64_t deadline = toNanoseconds(*request);
    for (;;) {
        const std::int64_t now = gameNow();
        if (now >= deadline)
            return 0;
        const std::int64_t limit = control->limit.load();
        if (now >= limit) {
            waitForTheLimit();
            continue;
        }
        // Real time until the deadline or the limit, whichever the game's clock reaches first.
        const timespec wake = toTimespec(std::min(deadline, limit) + offset);
        const int result = realSleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
        if (result != 0)
            return result;
    }
}

// The frame loop yields through the last moment before a frame is due; at
// the limit that moment never passes.
extern "C" int sched_yield()
{
    static const Yield realYield = testing_support::nextSymbol<Yield>("sched_yield");
    if (!stepped(CLOCK_MONOTONIC) || !atTheLimit())
        return realYield();
    waitForTheLimit();
    return 0;
}
