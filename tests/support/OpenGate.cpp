#include "support/OpenGate.h"

#include "support/NextSymbol.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <sys/types.h>

namespace testing_support {
namespace {

using OpenFunction = int (*)(const char*, int, ...);

struct GateState {
    std::mutex mutex;
    std::condition_variable changed;
    bool shut = false;
    std::string prefix;
    int waiting = 0;
};

/// Made at its first use: an open may come before this file's statics are
/// initialised (a preloading library's constructor, the runtime's own start).
/// Never destroyed: a thread may still wait on it while the process exits (a
/// game started again with the hold never reaches it), and destroying a
/// condition variable that has a waiter blocks the exit for ever.
GateState& state()
{
    alignas(GateState) static unsigned char storage[sizeof(GateState)];
    static GateState* const gate = new (storage) GateState;
    return *gate;
}

void waitAtTheGate(const char* path)
{
    if (!path)
        return;
    GateState& gate = state();
    std::unique_lock<std::mutex> lock(gate.mutex);
    if (!gate.shut || std::string(path).compare(0, gate.prefix.size(), gate.prefix) != 0)
        return;
    ++gate.waiting;
    gate.changed.notify_all();
    gate.changed.wait(lock, [&gate] { return !gate.shut; });
    --gate.waiting;
}

/// `function` of the C library, after the gate: the mode is read only where
/// the flags say a mode was passed.
int gatedOpen(const char* function, const char* path, int flags, va_list arguments)
{
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
    waitAtTheGate(path);
    const auto real = nextSymbol<OpenFunction>(function);
    return real ? real(path, flags, mode) : -1;
}

} // namespace

OpenGate::OpenGate(std::string prefix)
{
    GateState& gate = state();
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.prefix = std::move(prefix);
    gate.shut = true;
}

OpenGate::~OpenGate()
{
    open();
}

void OpenGate::open()
{
    GateState& gate = state();
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.shut = false;
    gate.changed.notify_all();
}

bool OpenGate::isOpen() const
{
    GateState& gate = state();
    std::lock_guard<std::mutex> lock(gate.mutex);
    return !gate.shut;
}

bool OpenGate::waitForWaiting(int count, double seconds) const
{
    GateState& gate = state();
    std::unique_lock<std::mutex> lock(gate.mutex);
    return gate.changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&gate, count] { return gate.waiting >= count; });
}

} // namespace testing_support

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = testing_support::gatedOpen("open", path, flags, arguments);
    va_end(arguments);
    return descriptor;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int descriptor = testing_support::gatedOpen("open64", path, flags, arguments);
    va_end(arguments);
    return descriptor;
}
