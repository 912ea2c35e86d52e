/*
 * Passes the bunnies' generated disc through a temporary image into a new texture, and returns
 * null if either step fails.
 */
#include "common/DiscTexture.h"

#include "common/BunnyField.h"

#include "engine/platform/Image.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <vector>

namespace bench {

engine::Texture2D* makeDiscTexture()
{
    const std::vector<std::uint8_t> pixels = BunnyField::discPixels();
    auto* image = new engine::Image();
    auto* texture = new engine::Texture2D();
    const int side = BunnyField::DISC_SIZE;
    const bool made = image->initWithRawData(pixels.data(), ssize_t(pixels.size()), side, side, 8, false)
                   && texture->initWithImage(image);
    // Released on both paths; on success only the texture outlives the call.
    image->release();
    if (!made) {
        texture->release();
        return nullptr;
    }
    return texture;
}

} // namespace bench
