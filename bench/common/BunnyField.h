#pragma once
/// The moving sprites both bunnymark programs draw: positions, velocities and
/// tints from one fixed seed, so that every program and run sees the same
/// scene, and the soft disc they all show.

#include <cstdint>
#include <vector>

namespace bench {

struct Bunny {
    float x, y;
    float vx, vy; ///< pixels per frame, in [-4, 4]
    std::uint8_t r, g, b;
};

class BunnyField {
public:
    static constexpr float WIDTH = 1280.0f;
    static constexpr float HEIGHT = 800.0f;
    static constexpr unsigned SEED = 12345;
    /// Side of the disc texture in pixels.
    static constexpr int DISC_SIZE = 16;

    /// `count` bunnies spread over the window.
    explicit BunnyField(int count);

    /// Move every bunny by its velocity, bouncing off the window's edges.
    void step();

    const std::vector<Bunny>& bunnies() const { return _bunnies; }

    /// DISC_SIZE² RGBA8888 pixels: white, alpha falling off towards the rim
    /// (not premultiplied).
    static std::vector<std::uint8_t> discPixels();

private:
    std::vector<Bunny> _bunnies;
};

} // namespace bench
