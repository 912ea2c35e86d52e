#pragma once
/// Non-deterministic seeds (the random device), with a fixed seed for tests.

#include <cstdint>
#include <optional>

namespace engine::platform {

/// A value from the system's random device, or the fixed seed when one is set.
uint32_t randomSeed();

/// Make `randomSeed` answer `seed` (tests); std::nullopt restores the device.
void setFixedRandomSeed(std::optional<uint32_t> seed);

} // namespace engine::platform
