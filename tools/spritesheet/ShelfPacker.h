// Places rectangles on a sheet in rows ("shelves"), tallest first. Simple, and
// for a few hundred small frames of similar heights it wastes little space.
#pragma once

#include <vector>

namespace sheet {

struct Placement {
    int x = 0, y = 0;
};

class ShelfPacker {
public:
    /// `sheetWidth` is fixed; `padding` pixels stay free around every rectangle.
    ShelfPacker(int sheetWidth, int padding);

    /// Place rectangles of the given sizes; the result keeps their order.
    /// False when one is wider than the sheet.
    [[nodiscard]] bool pack(const std::vector<int>& widths, const std::vector<int>& heights,
                            std::vector<Placement>& placements);
    /// The sheet height the last pack needs, rounded up to a power of two.
    int sheetHeight() const { return _sheetHeight; }
    int sheetWidth() const { return _sheetWidth; }

private:
    int _sheetWidth;
    int _padding;
    int _sheetHeight = 0;
};

} // namespace sheet
