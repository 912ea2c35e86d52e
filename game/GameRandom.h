#pragma once
/// The game's one random engine and the two draws all game code makes from it.
///
/// A 32-bit Mersenne Twister, reseeded once at launch from the platform's
/// random source; a test that fixes that source (ZV_RANDOM_SEED, or
/// `engine::platform::setFixedRandomSeed`) replays a whole game. Main thread only.
///
/// Usage:
/// \code
/// initRandom();                                     // once, at launch
/// int kind = randomInt(0, kindCount - 1);           // both ends included
/// float angle = randomReal(0.0f, 360.0f);           // in [0, 360)
/// \endcode

#include <random>

/// The process-wide engine; seeded 5489 until `initRandom` runs.
std::mt19937& puzzleRandomEngine();

/// Reseed the engine from ten values of `engine::platform::randomSeed`, in
/// order, through `std::seed_seq`.
void initRandom();

/// An unbiased integer in [low, high], both included; `low` when high < low.
int randomInt(int low, int high);

/// The same draw from `engine`: a board or a simulation with an engine of its
/// own draws exactly as the game does.
int randomInt(std::mt19937& engine, int low, int high);

/// A real in [low, high): one engine output / 2^32, scaled; `low` when high <= low.
float randomReal(float low, float high);

/// The same draw from `engine`.
float randomReal(std::mt19937& engine, float low, float high);
