#pragma once
/// Where the next glyph goes on a font atlas's pages: cells packed left to
/// right in rows, one empty column between neighbours, a new row when a cell
/// would pass the right edge and a new page when a new row would reach the
/// bottom edge with a line height, or a cell would pass it.
///
/// A row is as tall as its tallest cell (at least the line height), so a glyph
/// taller than the line never overlaps the next row. Pure arithmetic: the
/// atlas does the copying and the uploads.
///
/// Usage:
/// \code
/// GlyphPacker packer(1024, 20);
/// int x = 0, y = 0;
/// if (packer.place(width, height, x, y) == GlyphPacker::Result::NEW_PAGE)
///     startNextPage();
/// copyGlyph(x, y);
/// \endcode

namespace engine {

class GlyphPacker {
public:
    enum class Result {
        PLACED,    ///< on the current page
        NEW_PAGE,  ///< the current page is full: placed at the top of the next one
        TOO_LARGE, ///< larger than a page: not placed
    };

    /// An empty first page of `pageSize` × `pageSize` pixels, rows of at
    /// least `lineHeight`.
    GlyphPacker(int pageSize, int lineHeight);

    /// Place a cell of `width` × `height` pixels; (x, y) gets its top-left.
    Result place(int width, int height, int& x, int& y);

    /// Move the pen one pixel on, as for a character without a picture.
    void skip() { ++_penX; }

    int getPenX() const { return _penX; }
    int getPenY() const { return _penY; }
    /// Index of the page being filled, from 0.
    int getPage() const { return _page; }

private:
    int _pageSize;
    int _lineHeight;
    int _penX = 0;
    int _penY = 0;
    int _rowHeight;
    int _page = 0;
};

} // namespace engine
