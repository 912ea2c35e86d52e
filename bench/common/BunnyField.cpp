/*
 * Builds a repeatable set of moving sprites and the pixels of the disc they show. The constructor
 * fills one vector from a seeded generator, and step then moves its elements in place. Size and
 * order never change after construction, so a caller can pair index i with an object of its own.
 */
#include "common/BunnyField.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {
namespace {

/// Reverse the velocity when the coordinate left [0, limit], and bring it back.
void bounce(float& position, float& velocity, float limit)
{
    // At x = 1278 with velocity 4, the step to 1282 is pulled back to 1280 and the velocity
    // becomes -4, so the next step gives 1276.
    if (position < 0.0f) {
        position = 0.0f;
        velocity = -velocity;
    } else if (position > limit) {
        position = limit;
        velocity = -velocity;
    }
}

} // namespace

BunnyField::BunnyField(int count)
{
    std::mt19937 random(SEED);
    std::uniform_real_distribution<float> speed(-4.0f, 4.0f);
    std::uniform_real_distribution<float> across(0.0f, WIDTH);
    std::uniform_real_distribution<float> up(0.0f, HEIGHT);
    std::uniform_int_distribution<int> channel(64, 255);
    _bunnies.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        Bunny bunny;
        // The order of these draws is part of the scene: swapping two of them gives different
        // bunnies for the same seed.
        bunny.x = across(random);
        bunny.y = up(random);
        bunny.vx = speed(random);
        bunny.vy = speed(random);
        bunny.r = std::uint8_t(channel(random));
        bunny.g = std::uint8_t(channel(random));
        bunny.b = std::uint8_t(channel(random));
        _bunnies.push_back(bunny);
    }
}

void BunnyField::step()
{
    for (Bunny& bunny : _bunnies) {
        bunny.x += bunny.vx;
        bunny.y += bunny.vy;
        bounce(bunny.x, bunny.vx, WIDTH);
        bounce(bunny.y, bunny.vy, HEIGHT);
    }
}

std::vector<std::uint8_t> BunnyField::discPixels()
{
    std::vector<std::uint8_t> pixels(std::size_t(DISC_SIZE * DISC_SIZE * 4), 255);
    // The centre lies between pixels, at 7.5 for side 16. Pixel (7, 7) gets alpha 253, while a
    // corner is 1.33 radii away and is clamped to 0.
    const float centre = (DISC_SIZE - 1) / 2.0f;
    const float radius = DISC_SIZE / 2.0f;
    for (int y = 0; y < DISC_SIZE; ++y) {
        for (int x = 0; x < DISC_SIZE; ++x) {
            const float distance = std::hypot(x - centre, y - centre) / radius;
            const float alpha = std::clamp(1.0f - distance * distance, 0.0f, 1.0f);
            pixels[std::size_t((y * DISC_SIZE + x) * 4 + 3)] = std::uint8_t(alpha * 255.0f);
        }
    }
    return pixels;
}

} // namespace bench
