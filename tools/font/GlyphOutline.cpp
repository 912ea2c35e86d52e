#include "GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

int GlyphOutline::margin() const
{
    return static_cast<int>(std::ceil(_radius));
}

void GlyphOutline::addTo(Glyph& glyph) const
{
    if (glyph.width == 0 || glyph.height == 0)
        return;
    const int m = margin();
    const int width = glyph.width + 2 * m, height = glyph.height + 2 * m;
    std::vector<unsigned char> coverage(static_cast<size_t>(width) * height, 0);
    for (int row = 0; row < glyph.height; ++row)
        std::copy_n(glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width, glyph.width,
                    coverage.begin() + static_cast<std::ptrdiff_t>(row + m) * width + m);

    // Each pixel takes the strongest letter pixel within the radius, weakened
    // over the last pixel of distance: a round edge with a soft rim. A pixel
    // half covered already casts the whole edge, so that the anti-aliased rim
    // of a stroke, and a stroke thinner than a pixel, are ringed as darkly as
    // the rest.
    std::vector<unsigned char> edge(coverage.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double strongest = 0;
            for (int dy = -m; dy <= m; ++dy) {
                for (int dx = -m; dx <= m; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    const double reach = std::clamp(_radius + 1 - std::hypot(dx, dy), 0.0, 1.0);
                    const double cast = std::min(1.0, 2.0 * coverage[static_cast<size_t>(sy) * width + sx] / 255);
                    strongest = std::max(strongest, reach * cast);
                }
            }
            edge[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(std::lround(255 * strongest));
        }
    }
    glyph.width = width;
    glyph.height = height;
    glyph.xOffset -= m;
    glyph.yOffset -= m;
    glyph.coverage = std::move(coverage);
    glyph.edge = std::move(edge);
}
