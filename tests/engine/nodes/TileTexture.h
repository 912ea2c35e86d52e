#pragma once
/// A texture of solid-coloured tiles for the atlas node tests: tile k (counted
/// along the rows from the top left, then down) is filled with `tileColor(k)`.

#include "engine/base/Color4B.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Texture2D;
}

namespace testing_support {

/// An opaque colour of its own for each tile number.
engine::Color4B tileColor(int tile);

/// `across` × `down` tiles of `tileWidth` × `tileHeight` pixels in RGBA8888,
/// marked premultiplied or not. Needs a current GL context; null on failure.
engine::RefPtr<engine::Texture2D> makeTileTexture(int across, int down, int tileWidth, int tileHeight, bool premultiplied);

} // namespace testing_support
