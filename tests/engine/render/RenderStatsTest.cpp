/*
 * Checks that draws and vertices add up, here to 2 and 10, until a reset zeroes both.
 */
#include "engine/render/RenderStats.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RenderStatsTest, AddsUpUntilReset)
{
    // The totals are static, so earlier counts must go first.
    RenderStats::resetDrawStats();
    RenderStats::addDrawStats(1, 4);
    RenderStats::addDrawStats(1, 6);
    RenderStats::addDrawStats(0, 0);
    EXPECT_EQ(RenderStats::getDrawCallCount(), 2u);
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 10u);
    RenderStats::resetDrawStats();
    EXPECT_EQ(RenderStats::getDrawCallCount(), 0u);
    EXPECT_EQ(RenderStats::getDrawnVertexCount(), 0u);
}
