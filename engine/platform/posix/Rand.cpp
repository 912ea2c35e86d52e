/*
 * Steps a 32-bit linear congruence and hands out 15 of its upper bits.
 */
#include "engine/platform/posix/Rand.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<unsigned int> state{1};
}

int rand()
{
    unsigned int current = state.load(std::memory_order_relaxed);
    // Unsigned arithmetic wraps modulo 2^32 by design. From seed 1 the state becomes 2745024, and
    // the value returned is 41.
    unsigned int next = current * 214013u + 2531011u;
    state.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7fffu);
}

void srand(unsigned int seed)
{
    state.store(seed, std::memory_order_relaxed);
}

} // namespace engine
