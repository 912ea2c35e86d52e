/*
 * Fills shelves from left to right and opens a new one below when the next rectangle does not fit.
 * The height is settled at the end, once the last shelf is known.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <numeric>

namespace sheet {

namespace {

// Gives 512 for 300, leaves 256 as it is, and gives 1 for anything below 1.
int nextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value)
        p *= 2;
    return p;
}

} // namespace

ShelfPacker::ShelfPacker(int sheetWidth, int padding)
    : _sheetWidth(sheetWidth)
    , _padding(padding)
{
}

bool ShelfPacker::pack(const std::vector<int>& widths, const std::vector<int>& heights,
                       std::vector<Placement>& placements)
{
    // Sorts indices instead of sizes, so each placement can be stored at its rectangle's original
    // position.
    std::vector<size_t> order(widths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so equal heights keep the order the art programs gave them and
    // a frame's animation neighbours sit side by side.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return heights[a] > heights[b]; });

    placements.assign(widths.size(), Placement{});
    int x = _padding, y = _padding, shelfHeight = 0;
    for (size_t index : order) {
        // With a width of 1024 and a padding of 2, the widest allowed rectangle is 1020. On
        // failure the sheet height keeps its earlier value.
        if (widths[index] + 2 * _padding > _sheetWidth)
            return false;
        if (x + widths[index] + _padding > _sheetWidth) {
            x = _padding;
            y += shelfHeight + _padding;
            shelfHeight = 0;
        }
        placements[index] = {x, y};
        x += widths[index] + _padding;
        shelfHeight = std::max(shelfHeight, heights[index]);
    }
    _sheetHeight = nextPowerOfTwo(y + shelfHeight + _padding);
    return true;
}

} // namespace sheet
