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
    // A new row that would reach the bottom edge with a whole line starts the
    // next page, and so does a cell that would pass the bottom (a cell taller
    // than the line: its pixels must stay inside the page's buffer).
    if ((wrapped && _penY + _lineHeight >= _pageSize) || _penY + height > _pageSize) {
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
