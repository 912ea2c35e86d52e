/*
 * Supplies seeds from a fixed list while one is set, and otherwise from the random device. The
 * single-seed and environment setters both end in setFixedRandomSeeds, which swaps the list and
 * its index under one lock.
 */
#include "engine/platform/posix/RandomSource.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>
#include <utility>

namespace engine::platform {
namespace {
std::mutex seedMutex;
std::vector<uint32_t> fixedSeeds;
size_t nextFixedSeed = 0;
} // namespace

uint32_t randomSeed()
{
    {
        std::lock_guard<std::mutex> lock(seedMutex);
        // The index wraps round the list: seeds 7 and 9 answer 7, 9, 7 and so on.
        if (!fixedSeeds.empty())
            return fixedSeeds[nextFixedSeed++ % fixedSeeds.size()];
    }
    std::random_device device;
    return device();
}

void setFixedRandomSeed(std::optional<uint32_t> seed)
{
    setFixedRandomSeeds(seed ? std::vector<uint32_t>{*seed} : std::vector<uint32_t>{});
}

void setFixedRandomSeeds(std::vector<uint32_t> seeds)
{
    std::lock_guard<std::mutex> lock(seedMutex);
    fixedSeeds = std::move(seeds);
    nextFixedSeed = 0;
}

SeedFromEnvironment useFixedRandomSeedFromEnvironment()
{
    const char* text = std::getenv(FIXED_SEED_VARIABLE);
    if (!text)
        return SeedFromEnvironment::UNSET;
    char* end = nullptr;
    // strtoull sets errno only on failure, so an old ERANGE would otherwise be mistaken for its
    // own.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // strtoull accepts a sign and wraps "-1" around; a seed is plain digits.
    const bool digitsOnly = *text >= '0' && *text <= '9' && end && *end == '\0';
    // ERANGE catches numbers beyond 64 bits and the comparison those beyond 32, such as
    // 4294967296. An empty variable fails the digit test and is MALFORMED, not UNSET.
    if (!digitsOnly || errno == ERANGE || value > UINT32_MAX)
        return SeedFromEnvironment::MALFORMED;
    setFixedRandomSeed(static_cast<uint32_t>(value));
    return SeedFromEnvironment::FIXED;
}

} // namespace engine::platform
