#include "engine/text/GlyphPacker.h"

#include <algorithm>

namespace engine {

GlyphPacker::GlyphPacker(int pageSize, int lineHeight)
    : _pageSize(pageSize), _lineHeight(lineHeight), _rowHeight(lineHeight)
{
}

GlyphPacker::Result GlyphPacker::place(int width, int height, int& x, int& y)
{
    if (width > _pageSize || height > _pageSize)
        return Result::TOO_LARGE;
    bool wrapped = false;
    if (_penX + width > _pageSize) {
        _penY += _rowHeight;
        _penX = 0;
        _rowHeight = _lineHeight;
        wrapped = true;
    }
    Result result = Result::PLACED;
    // A new row without room for a whole line, or a cell that would pass the
    // bottom, starts the next page; a row that ends on the bottom edge fits.
    if ((wrapped && _penY + _lineHeight > _pageSize) || _penY + height > _pageSize) {
        ++_page;
        _penX = 0;
        _penY = 0;
        _rowHeight = _lineHeight;
        result = Result::NEW_PAGE;
    }
    x = _penX;
    y = _penY;
    _rowHeight = std::max(_rowHeight, height);
    _penX += width + 1;
    return result;
}

} // namespace engine
