/*
 * Keeps two process-wide counters that callers can reach just through these functions; they add up
 * until reset, and reading them clears nothing.
 */
#include "engine/text/GlyphStats.h"

namespace engine::GlyphStats {
namespace {

unsigned int glyphsRendered = 0;
unsigned int lookups = 0;

} // namespace

void addGlyphsRendered(unsigned int count)
{
    glyphsRendered += count;
}

void addLookup()
{
    ++lookups;
}

unsigned int getGlyphsRendered()
{
    return glyphsRendered;
}

unsigned int getLookups()
{
    return lookups;
}

void reset()
{
    glyphsRendered = 0;
    lookups = 0;
}

} // namespace engine::GlyphStats
