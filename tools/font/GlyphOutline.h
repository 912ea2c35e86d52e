#pragma once

#include "GlyphRenderer.h"

/// A dark edge baked around each glyph, so that the game's light texts read on
/// any background: over the bright board and on light windows alike.
class GlyphOutline {
public:
    /// An edge that reaches `radius` pixels beyond the letter's own coverage.
    explicit GlyphOutline(double radius) : _radius(radius) {}

    /// Grow `glyph`'s bitmap by the edge on every side (its offsets move by as
    /// much, its advance stays) and fill its `edge` coverage.
    void addTo(Glyph& glyph) const;

    /// Pixels the bitmap grows on each side.
    int margin() const;

private:
    double _radius;
};

// Usage:
//   GlyphOutline outline(2.0);
//   if (renderer.render(U'あ', glyph)) outline.addTo(glyph);
