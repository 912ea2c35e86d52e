#include "engine/platform/posix/RandomSource.h"

#include <mutex>
#include <random>

namespace engine::platform {
namespace {
std::mutex seedMutex;
std::optional<uint32_t> fixedSeed;
} // namespace

uint32_t randomSeed()
{
    {
        std::lock_guard<std::mutex> lock(seedMutex);
        if (fixedSeed)
            return *fixedSeed;
    }
    std::random_device device;
    return device();
}

void setFixedRandomSeed(std::optional<uint32_t> seed)
{
    std::lock_guard<std::mutex> lock(seedMutex);
    fixedSeed = seed;
}

} // namespace engine::platform
