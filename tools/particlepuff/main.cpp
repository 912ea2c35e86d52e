// Makes the smoke emitter's default picture: a soft white puff whose alpha
// falls off smoothly from the centre to nothing at the rim, written as a PNG
// file (to look at) and as a C++ source that embeds it in the engine.
//   zv_particlepuff OUT.png OUT.cpp

#include "tools/embedpng/EmbeddedPng.h"

#include "engine/nodes/ParticlePuffImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int SIZE = engine::ParticlePuffImage::SIZE;

/// 1 at the centre, 0 from the rim outwards, flat at both ends so that
/// overlapping puffs show no rings.
float puffAlpha(int x, int y)
{
    const float centre = (SIZE - 1) / 2.0f;
    const float dx = (x - centre) / (SIZE / 2.0f);
    const float dy = (y - centre) / (SIZE / 2.0f);
    const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
    return falloff * falloff;
}

std::vector<unsigned char> puffPixels()
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(SIZE) * SIZE * 4, 255);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x)
            pixels[(static_cast<std::size_t>(y) * SIZE + x) * 4 + 3] =
                static_cast<unsigned char>(std::lround(puffAlpha(x, y) * 255.0f));
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png OUT.cpp\n", argv[0]);
        return 2;
    }
    const EmbeddedPng puff{"zv_particlepuff", "engine/nodes/ParticlePuffImage.h", "engine::ParticlePuffImage"};
    return writeEmbeddedPng(puff, puffPixels(), SIZE, SIZE, argv[1], argv[2]) ? 0 : 1;
}
