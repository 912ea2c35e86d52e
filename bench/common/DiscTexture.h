#pragma once
/// The bunnies' soft disc as an engine texture, for the programs that draw
/// through the engine.

namespace engine {
class Texture2D;
}

namespace bench {

/// A new texture of BunnyField::discPixels (the caller releases it), or null.
engine::Texture2D* makeDiscTexture();

} // namespace bench
