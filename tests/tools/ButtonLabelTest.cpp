// The Cancel label, five wide letters on the dialog's 84 × 35 pill, keeps
// clear of the button's rim in both states by as much as the OK label does.

#include "AssetFiles.h"
#include "PngImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using testing_support::PngImage;

/// A button frame as the art tool drew it, from the folder the sheet is packed from.
PngImage buttonFrame(const std::string& name)
{
    PngImage image;
    const std::string bytes = asset_files::readFile(std::string(ZV_BINARY_DIR) + "/assets-plain/frames/" + name);
    EXPECT_TRUE(testing_support::decodePng(bytes, image)) << name;
    return image;
}

/// The label's white fill, which no part of the button itself reaches (its
/// gloss is white over the body's colour, never white through).
bool isLabelFill(const PngImage& image, int x, int y)
{
    const unsigned char* p = image.pixel(x, y);
    return p[3] >= 200 && std::min({p[0], p[1], p[2]}) >= 235;
}

/// The dark ink of outlines (the rim's and the label's) and of the shadow under the body.
bool isDark(const PngImage& image, int x, int y)
{
    return image.alpha(x, y) >= 128 && image.luma(x, y) < 70;
}

/// The rim: the dark pixels joined, through dark pixels, to the outside of
/// the button (a transparent pixel or the frame's edge). A label whose
/// outline touches the rim becomes part of it.
std::vector<bool> rimOf(const PngImage& image)
{
    const int w = image.width, h = image.height;
    std::vector<bool> rim(static_cast<size_t>(w) * h, false);
    std::vector<int> pending;
    const auto touchesOutside = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u < 0 || v < 0 || u >= w || v >= h || image.alpha(u, v) < 64)
                    return true;
            }
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (isDark(image, x, y) && touchesOutside(x, y)) {
                rim[static_cast<size_t>(y) * w + x] = true;
                pending.push_back(y * w + x);
            }
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = at % w + dx, v = at / w + dy;
                if (u < 0 || v < 0 || u >= w || v >= h || rim[static_cast<size_t>(v) * w + u] || !isDark(image, u, v))
                    continue;
                rim[static_cast<size_t>(v) * w + u] = true;
                pending.push_back(v * w + u);
            }
    }
    return rim;
}

/// How far, in pixels, the label's fill keeps from the rim: the smallest
/// distance between a fill pixel and a rim pixel; 0 without a label.
double labelClearance(const PngImage& image)
{
    const std::vector<bool> rim = rimOf(image);
    double nearest = std::numeric_limits<double>::infinity();
    bool labelled = false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!isLabelFill(image, x, y))
                continue;
            labelled = true;
            for (int v = 0; v < image.height; ++v)
                for (int u = 0; u < image.width; ++u)
                    if (rim[static_cast<size_t>(v) * image.width + u])
                        nearest = std::min(nearest, std::hypot(u - x, v - y));
        }
    return labelled ? nearest : 0;
}

TEST(ButtonLabel, TheCancelLabelKeepsAsClearOfItsRimAsOks)
{
    // Both 84 × 35: OK's short label sits well inside its rim, and is the measure.
    const PngImage ok = buttonFrame("btn_ok_up.png");
    ASSERT_EQ(ok.width, 84);
    ASSERT_EQ(ok.height, 35);
    const double margin = labelClearance(ok);
    ASSERT_GE(margin, 4.0) << "OK's own label comes near its rim";
    // A pixel of give for where the letters fall on the pixel grid.
    for (const char* name : {"btn_ok_down.png", "btn_cancel_up.png", "btn_cancel_down.png"}) {
        SCOPED_TRACE(name);
        const PngImage button = buttonFrame(name);
        ASSERT_EQ(button.width, 84);
        ASSERT_EQ(button.height, 35);
        const double clearance = labelClearance(button);
        EXPECT_GE(clearance, margin - 1.0) << "the label keeps " << clearance << " px from the rim, OK's " << margin;
    }
}

} // namespace
