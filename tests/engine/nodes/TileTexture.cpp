/*
 * Builds the tile image pixel by pixel in memory and uploads it as a texture, returning null if
 * either the image or the texture cannot be initialised.
 */
#include "TileTexture.h"

#include "engine/platform/Image.h"
#include "engine/render/Texture2D.h"

#include <vector>

namespace testing_support {

engine::Color4B tileColor(int tile)
{
    // Tile 3 gives (100, 190, 200). Red passes 255 from tile 11 on and wraps, to 4 there.
    return engine::Color4B(static_cast<std::uint8_t>(40 + 20 * tile), static_cast<std::uint8_t>(250 - 20 * tile),
                           static_cast<std::uint8_t>(tile % 2 ? 200 : 60), 255);
}

engine::RefPtr<engine::Texture2D> makeTileTexture(int across, int down, int tileWidth, int tileHeight, bool premultiplied)
{
    const int width = across * tileWidth;
    const int height = down * tileHeight;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division finds the tile: with 4 tiles across of 8 × 8 pixels, pixel (17, 9)
            // is in tile 1 * 4 + 2 = 6.
            const engine::Color4B color = tileColor(y / tileHeight * across + x / tileWidth);
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8, premultiplied))
        return nullptr;
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    if (!texture->initWithImageAndFormat(image.get(), engine::Texture2D::PixelFormat::RGBA8888))
        return nullptr;
    return texture;
}

} // namespace testing_support
