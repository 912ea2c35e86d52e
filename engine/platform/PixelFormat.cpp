/*
 * Keeps one constant table from pixel format to GL enums, bits per pixel and flags, and hands it
 * out whole or one entry at a time. Both accessors read the same map, so the pointers and
 * references they return stay valid until static destruction.
 */
#include "engine/platform/PixelFormat.h"

// Only GL's numbers are needed here, no GL call.
#include <GL/glew.h>

namespace engine {
namespace {

using Format = PixelFormat;
using Info = PixelFormatInfo;
// Marks a GL enum that a compressed format lacks; it is not PixelFormat::NONE, which is reached as
// Format::NONE.
constexpr unsigned int NONE = NO_GL_ENUM;

// Bits rather than bytes per pixel, because block formats go below one byte: at 4 bits an 8 x 8
// level takes 8 * 8 * 4 / 8 = 32 bytes.
const PixelFormatInfoMap table = {
    {Format::BGRA8888, Info{GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true}},
    {Format::RGBA8888, Info{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
    {Format::RGBA4444, Info{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
    {Format::RGB5A1, Info{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
    {Format::RGB565, Info{GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
    {Format::RGB888, Info{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
    {Format::A8, Info{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
    {Format::I8, Info{GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
    {Format::AI88, Info{GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
    {Format::PVRTC2, Info{GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, NONE, NONE, 2, true, false}},
    {Format::PVRTC2A, Info{GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, NONE, NONE, 2, true, true}},
    {Format::PVRTC4, Info{GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, NONE, NONE, 4, true, false}},
    {Format::PVRTC4A, Info{GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, NONE, NONE, 4, true, true}},
    {Format::S3TC_DXT1, Info{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, NONE, NONE, 4, true, false}},
    {Format::S3TC_DXT3, Info{GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, NONE, NONE, 8, true, false}},
    {Format::S3TC_DXT5, Info{GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, NONE, NONE, 8, true, false}},
};

} // namespace

const PixelFormatInfoMap& pixelFormatInfoMap()
{
    return table;
}

const PixelFormatInfo* findPixelFormatInfo(PixelFormat format)
{
    auto found = table.find(format);
    // Format::ETC, for example, ends here as null, so callers test the result before use.
    return found != table.end() ? &found->second : nullptr;
}

} // namespace engine
