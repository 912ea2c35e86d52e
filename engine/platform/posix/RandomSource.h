#pragma once
/// Non-deterministic seeds (the random device), with a fixed seed for tests.

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::platform {

/// A value from the system's random device, or the next fixed seed when some are set.
uint32_t randomSeed();

/// Make `randomSeed` answer `seed` every time (tests); std::nullopt restores the device.
void setFixedRandomSeed(std::optional<uint32_t> seed);

/// Make `randomSeed` answer `seeds` in turn, from the first again after the
/// last (tests that tell the values of one reseeding apart); an empty list
/// restores the device.
void setFixedRandomSeeds(std::vector<uint32_t> seeds);

/// Name of the environment variable that fixes the seed for a whole run.
constexpr const char* FIXED_SEED_VARIABLE = "ZV_RANDOM_SEED";

/// What `useFixedRandomSeedFromEnvironment` found.
enum class SeedFromEnvironment { UNSET, FIXED, MALFORMED };

/// Fix the seed to the decimal 32-bit value of ZV_RANDOM_SEED when it is set,
/// so that an end-to-end test replays a game; a value that is not such a
/// number is ignored (MALFORMED, for the caller to report: this layer sits
/// below the log).
SeedFromEnvironment useFixedRandomSeedFromEnvironment();

} // namespace engine::platform
