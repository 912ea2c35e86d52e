#pragma once
/// Pixels read back from the current context's back buffer, counted from the
/// bottom left: what a frame drew, before the buffer swap.
///
/// Usage:
/// \code
/// EXPECT_EQ(testing_support::PixelReader::at(10, 10), (testing_support::Rgba{255, 0, 0, 255}));
/// const std::vector<Rgba> row = testing_support::PixelReader::rectangle(0, 0, 64, 1);
/// \endcode

#include "support/Rgba.h"

#include <cstdint>
#include <vector>

namespace testing_support {

class PixelReader {
public:
    /// The pixel at (x, y).
    static Rgba at(int x, int y);

    /// The `width` × `height` pixels from (x, y), row by row from the bottom.
    static std::vector<Rgba> rectangle(int x, int y, int width, int height);

    /// The stencil value at (x, y).
    static std::uint8_t stencilAt(int x, int y);

    /// The depth value at (x, y), 0 … 1.
    static float depthAt(int x, int y);
};

} // namespace testing_support
