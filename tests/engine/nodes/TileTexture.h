#pragma once
/// A texture of solid-coloured tiles for the atlas node tests: tile k (counted
/// along the rows from the top left, then down) is filled with `tileColor(k)`.

#include "engine/base/Color4B.h"
#include "engine/base/Ref.h"

#include <memory>

namespace engine {
class Texture2D;
}

namespace testing_support {

struct RefReleaser {
    void operator()(engine::Ref* object) const
    {
        if (object)
            object->release();
    }
};

template <class T>
using RefPtr = std::unique_ptr<T, RefReleaser>;

/// An opaque colour of its own for each tile number.
engine::Color4B tileColor(int tile);

/// `across` × `down` tiles of `tileWidth` × `tileHeight` pixels in RGBA8888,
/// marked premultiplied or not. Needs a current GL context; null on failure.
RefPtr<engine::Texture2D> makeTileTexture(int across, int down, int tileWidth, int tileHeight, bool premultiplied);

} // namespace testing_support
