/*
 * Keeps one Mersenne Twister for the process and draws integers and reals from it. The overloads
 * without an engine forward to those that take one, so both consume outputs alike. Until
 * initRandom runs, each launch repeats the same sequence.
 */
#include "game/GameRandom.h"

#include "engine/platform/posix/RandomSource.h"

#include <array>
#include <cmath>

namespace {
constexpr int SEED_WORDS = 10;
constexpr double TWO_TO_THE_32 = 4294967296.0;
} // namespace

std::mt19937& puzzleRandomEngine()
{
    static std::mt19937 engine; // default seed 5489
    return engine;
}

void initRandom()
{
    std::array<std::uint32_t, SEED_WORDS> words{};
    for (std::uint32_t& word : words)
        word = engine::platform::randomSeed();
    std::seed_seq sequence(words.begin(), words.end());
    puzzleRandomEngine().seed(sequence);
}

int randomInt(int low, int high)
{
    return randomInt(puzzleRandomEngine(), low, high);
}

int randomInt(std::mt19937& engine, int low, int high)
{
    if (high < low)
        return low;
    return std::uniform_int_distribution<int>(low, high)(engine);
}

float randomReal(float low, float high)
{
    return randomReal(puzzleRandomEngine(), low, high);
}

float randomReal(std::mt19937& engine, float low, float high)
{
    // The negated test also returns `low` when either bound is NaN.
    if (!(high > low))
        return low;
    // Each output is below 2^32, so `unit` stays below 1: an output of 2^31 gives 0.5, and 180 for
    // the range 0 to 360.
    const double unit = static_cast<double>(engine()) / TWO_TO_THE_32;
    const float value = static_cast<float>(low + (static_cast<double>(high) - low) * unit);
    // Rounding to float can reach `high` itself; the range stays half-open.
    return value < high ? value : std::nextafter(high, low);
}
