#pragma once
/// Non-deterministic seeds (the random device), with a fixed seed for tests.

#include <cstdint>
#include <optional>

namespace engine::platform {

/// A value from the system's random device, or the fixed seed when one is set.
uint32_t randomSeed();

/// Make `randomSeed` answer `seed` (tests); std::nullopt restores the device.
void setFixedRandomSeed(std::optional<uint32_t> seed);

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
