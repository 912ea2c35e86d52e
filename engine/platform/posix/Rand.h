#pragma once
/// The engine's 15-bit pseudo-random generator.
///
/// Formulas such as `rand() / 32767` were tuned for a generator whose values run
/// from 0 to 32767 and whose sequence is the classic linear congruence below;
/// glibc's `rand` has another range, so the engine keeps its own.

namespace engine {

/// Largest value `engine::rand` returns.
constexpr int RAND_MAX_VALUE = 32767;

/// Next value in 0 .. RAND_MAX_VALUE.
int rand();

/// Restart the sequence from `seed` (the sequence starts from seed 1).
void srand(unsigned int seed);

} // namespace engine
