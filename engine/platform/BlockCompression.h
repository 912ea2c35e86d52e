#pragma once
/// Pieces shared by the readers of block-compressed textures (S3TC, ATITC,
/// ETC1): 4 × 4 texel blocks, their level sizes and their mipmap chains.


#include <cstdint>
#include <cstring>

namespace engine {

/// The RGBA texels of one 4 × 4 block, row by row.
using BlockTexels = uint8_t[16][4];

/// A 5-bit channel widened to 8 bits by repeating its top bits.
inline uint8_t expand5(uint32_t value)
{
    return static_cast<uint8_t>(value << 3 | value >> 2);
}

/// Bytes of a `width` × `height` level stored in 4 × 4 blocks of
/// `blockBytes` each (partial blocks count whole).
inline int64_t blockLevelSize(int64_t width, int64_t height, int blockBytes)
{
    return ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}

/// Decode a `width` × `height` picture of 4 × 4 blocks of `blockBytes` each,
/// block by block: `decodeBlock(block, texels)` decodes one block, then
/// `store(x, y, texel)` receives each of its texels that lies inside the
/// picture (the blocks that stick out are clipped).
template <typename DecodeBlock, typename StoreTexel>
void decodeBlocks(const uint8_t* blocks, int blockBytes, int width, int height, DecodeBlock decodeBlock,
                  StoreTexel store)
{
    BlockTexels texels;
    for (int blockY = 0; blockY < height; blockY += 4) {
        for (int blockX = 0; blockX < width; blockX += 4, blocks += blockBytes) {
            decodeBlock(blocks, texels);
            for (int y = 0; y < 4 && blockY + y < height; ++y)
                for (int x = 0; x < 4 && blockX + x < width; ++x)
                    store(blockX + x, blockY + y, texels[y * 4 + x]);
        }
    }
}

/// `decodeBlocks` into RGBA8888 at `rgba` (width × height × 4 bytes).
template <typename DecodeBlock>
void decodeBlocksToRgba(const uint8_t* blocks, int blockBytes, uint8_t* rgba, int width, int height,
                        DecodeBlock decodeBlock)
{
    decodeBlocks(blocks, blockBytes, width, height, decodeBlock, [rgba, width](int x, int y, const uint8_t* texel) {
        std::memcpy(rgba + (static_cast<int64_t>(y) * width + x) * 4, texel, 4);
    });
}

/// Walk a mipmap chain: `visit(level, width, height)` for each level while
/// fewer than `count` are done and a side is non-zero, a zero side counting
/// as 1, both sides halving each level. Stops with false when `visit` does.
template <typename Visit>
bool forEachMipmapLevel(int count, int64_t width, int64_t height, Visit visit)
{
    for (int level = 0; level < count && (width > 0 || height > 0); ++level) {
        if (!visit(level, width > 0 ? width : 1, height > 0 ? height : 1))
            return false;
        width >>= 1;
        height >>= 1;
    }
    return true;
}

/// Sum of width × height × 4 over the levels `forEachMipmapLevel` visits.
inline int64_t rgbaChainSize(int count, int64_t width, int64_t height)
{
    int64_t total = 0;
    forEachMipmapLevel(count, width, height, [&total](int, int64_t w, int64_t h) {
        total += w * h * 4;
        return true;
    });
    return total;
}

} // namespace engine
