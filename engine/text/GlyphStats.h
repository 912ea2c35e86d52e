#pragma once
/// How much work text costs: glyphs rendered into pictures (by FreeType for
/// an atlas, or by the device for a system-font label) and letter look-ups
/// in font atlases. Benchmarks and tests read them to see that caches work.
/// Main thread only, no lock.
///
/// Usage:
/// \code
/// GlyphStats::reset();
/// label->setString(text);
/// label->getContentSize();                   // lays the text out now
/// unsigned rendered = GlyphStats::getGlyphsRendered();
/// \endcode

namespace engine::GlyphStats {

/// Count `count` more glyphs rendered into a picture.
void addGlyphsRendered(unsigned int count);

/// Count one more look-up of a letter definition.
void addLookup();

unsigned int getGlyphsRendered();
unsigned int getLookups();

/// Set both counts to 0.
void reset();

} // namespace engine::GlyphStats
