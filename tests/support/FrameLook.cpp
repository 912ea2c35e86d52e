/*
 * Decodes a frame image into tinted colours and alphas, marks the texels that count, and keeps
 * their mean colour. The comparisons then sample the window grab at the design point of each
 * counted texel, either mean against mean or texel by texel. Loading must succeed first, since
 * everything else reads the arrays it fills.
 */
#include "support/FrameLook.h"

#include "engine/platform/Image.h"

#include <cmath>

namespace testing_support {

double colourDistance(const Colour& a, const Colour& b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

bool FrameLook::initWithFile(const std::string& path, const Rgba& tint, int inset)
{
    engine::Image* image = new engine::Image();
    const bool decoded = image->initWithResolvedPath(path);
    const engine::PixelFormat format = image->getRenderFormat();
    const int channels = format == engine::PixelFormat::RGBA8888 ? 4 : format == engine::PixelFormat::RGB888 ? 3 : 0;
    // Premultiplied colours are refused, since the tint and the means work on plain channel
    // values. Failing here leaves an earlier loaded frame untouched.
    if (!decoded || channels == 0 || image->isPremultipliedAlpha()) {
        image->release();
        return false;
    }
    _width = image->getWidth();
    _height = image->getHeight();
    _colours.clear();
    _alphas.clear();
    const unsigned char* data = image->getData();
    for (int i = 0; i < _width * _height; ++i) {
        const unsigned char* texel = data + static_cast<size_t>(i) * channels;
        // A channel of 200 under a tint of 128 becomes about 100.4; the result stays on the 0 to
        // 255 scale of the window's pixels.
        _colours.push_back(Colour{texel[0] * tint.r / 255.0, texel[1] * tint.g / 255.0, texel[2] * tint.b / 255.0});
        _alphas.push_back(channels == 4 ? texel[3] / 255.0 : 1.0);
    }
    image->release();
    countTexels(inset);

    Colour sum;
    int count = 0;
    for (size_t i = 0; i < _colours.size(); ++i) {
        if (!_counted[i])
            continue;
        sum.r += _colours[i].r;
        sum.g += _colours[i].g;
        sum.b += _colours[i].b;
        ++count;
    }
    _mean = count ? Colour{sum.r / count, sum.g / count, sum.b / count} : Colour{};
    return true;
}

bool FrameLook::isOpaque(int u, int v) const
{
    // Points outside the image are not opaque, so an inset also trims texels along the image
    // border. With 8-bit alpha, 230 passes (0.902) and 229 does not (0.898).
    return u >= 0 && v >= 0 && u < _width && v < _height && alpha(u, v) >= OPAQUE;
}

void FrameLook::countTexels(int inset)
{
    _counted.assign(_colours.size(), false);
    for (int v = 0; v < _height; ++v) {
        for (int u = 0; u < _width; ++u) {
            bool inside = true;
            // An inset of 1 tests a 3 × 3 block, so a fully opaque 4 × 4 image keeps its inner 2 ×
            // 2. An inset of 0 tests the texel alone.
            for (int dv = -inset; dv <= inset && inside; ++dv) {
                for (int du = -inset; du <= inset && inside; ++du)
                    inside = isOpaque(u + du, v + dv);
            }
            _counted[static_cast<size_t>(v) * _width + u] = inside;
        }
    }
}

Colour FrameLook::texel(int u, int v) const
{
    return _colours[static_cast<size_t>(v) * _width + u];
}

double FrameLook::alpha(int u, int v) const
{
    return _alphas[static_cast<size_t>(v) * _width + u];
}

Colour FrameLook::meanAt(const WindowImage& image, float x, float y, float scale) const
{
    Colour sum;
    int count = 0;
    for (int v = 0; v < _height; ++v) {
        for (int u = 0; u < _width; ++u) {
            if (!counts(u, v))
                continue;
            // For a frame 4 texels wide centred on x = 256 at scale 1, the columns sample 254.5 to
            // 257.5. Rows run down the image while design y grows upwards, so row 0 gets the
            // largest y.
            const Rgba pixel = image.atDesign(texelX(x, _width, u, scale), texelY(y, _height, v, scale));
            sum.r += pixel.r;
            sum.g += pixel.g;
            sum.b += pixel.b;
            ++count;
        }
    }
    return count ? Colour{sum.r / count, sum.g / count, sum.b / count} : Colour{};
}

double FrameLook::distanceAt(const WindowImage& image, float x, float y, float scale) const
{
    // Only the averages are compared, so differences between single texels can cancel out.
    return colourDistance(meanAt(image, x, y, scale), _mean);
}

double FrameLook::texelDistanceAt(const WindowImage& image, float x, float y) const
{
    double sum = 0;
    int count = 0;
    for (int v = 0; v < _height; ++v) {
        for (int u = 0; u < _width; ++u) {
            if (!counts(u, v))
                continue;
            const Rgba pixel = image.atDesign(texelX(x, _width, u), texelY(y, _height, v));
            // Distances are taken before averaging and cannot cancel: a black and a white texel
            // that swap places leave the mean unchanged, but give about 441.7 here.
            sum += colourDistance(Colour{static_cast<double>(pixel.r), static_cast<double>(pixel.g),
                                         static_cast<double>(pixel.b)},
                                  texel(u, v));
            ++count;
        }
    }
    return count ? sum / count : 0;
}

bool FrameLook::isShownAt(const WindowImage& image, float x, float y, float scale, double tolerance) const
{
    return distanceAt(image, x, y, scale) < tolerance;
}

} // namespace testing_support
