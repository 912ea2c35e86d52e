/*
 * Gives up the calling thread's time slice through POSIX `sched_yield`, ignoring its result.
 */
#include "engine/platform/posix/Yield.h"

#include <sched.h>

namespace engine::platform {

void yieldThread()
{
    sched_yield();
}

} // namespace engine::platform
