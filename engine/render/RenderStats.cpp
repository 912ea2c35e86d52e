/*
 * Keeps two running totals in file-level variables that grow until resetDrawStats; being unsigned,
 * they wrap around to 0 past their maximum.
 */
#include "engine/render/RenderStats.h"

namespace engine::RenderStats {
namespace {
unsigned int drawCallCount = 0;
unsigned int drawnVertexCount = 0;
} // namespace

void addDrawStats(unsigned int drawCalls, unsigned int vertices)
{
    drawCallCount += drawCalls;
    drawnVertexCount += vertices;
}

unsigned int getDrawCallCount()
{
    return drawCallCount;
}

unsigned int getDrawnVertexCount()
{
    return drawnVertexCount;
}

void resetDrawStats()
{
    drawCallCount = 0;
    drawnVertexCount = 0;
}

} // namespace engine::RenderStats
