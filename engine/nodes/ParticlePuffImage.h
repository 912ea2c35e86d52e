#pragma once
/// The smoke emitter's default picture: a soft white puff, a PNG that travels
/// inside the program so the smoke shows without any asset.
///
/// SIZE × SIZE pixels in RGBA, white, with alpha falling off smoothly from
/// the centre to nothing at the rim (not premultiplied). Made at build time
/// (tools/particlepuff); the data lives as long as the program.
///
/// Usage:
/// \code
/// Image* image = new Image();
/// if (image->initWithImageData(ParticlePuffImage::getData(), ParticlePuffImage::getLength()))
///     texture = cache->addImageWithKey(image, key);
/// image->release();
/// \endcode

#include <cstddef>

namespace engine::ParticlePuffImage {

/// Width and height in pixels.
constexpr int SIZE = 32;

/// The PNG file's bytes; never null.
const unsigned char* getData();

/// The number of bytes behind `getData`.
std::size_t getLength();

} // namespace engine::ParticlePuffImage
