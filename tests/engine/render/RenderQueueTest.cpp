/*
 * Pushes commands with chosen global orders into a RenderQueue and compares the sequence read back
 * through size and at. Negative orders come first, then zeros in arrival order, then positive
 * ones, with ties kept in arrival order. The fixture owns the commands, since the queue holds only
 * pointers to them.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/CustomCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

using namespace engine;

namespace {

class RenderQueueTest : public ::testing::Test {
protected:
    /// Queue a new command of `order`; returns it.
    CustomCommand* queue(float order)
    {
        commands.emplace_back();
        commands.back().init(order);
        // Must come after init, so that the command already has its order when the queue receives
        // it.
        renderQueue.push(&commands.back());
        return &commands.back();
    }

    std::vector<RenderCommand*> contents() const
    {
        std::vector<RenderCommand*> result;
        for (std::size_t i = 0; i < renderQueue.size(); ++i)
            result.push_back(renderQueue.at(i));
        return result;
    }

    std::deque<CustomCommand> commands; // stable addresses
    RenderQueue renderQueue;
};

TEST_F(RenderQueueTest, ReadsNegativeThenZeroAndNaNInArrivalOrderThenPositive)
{
    RenderCommand* positive = queue(1.0f);
    RenderCommand* zero = queue(0.0f);
    RenderCommand* negative = queue(-1.0f);
    // NaN is neither below nor above zero, and -0.0 equals 0.0, so both belong with the zeros.
    RenderCommand* notANumber = queue(std::nanf(""));
    RenderCommand* negativeZero = queue(-0.0f);
    renderQueue.sort();
    EXPECT_EQ(contents(), (std::vector<RenderCommand*>{negative, zero, notANumber, negativeZero, positive}));
}

TEST_F(RenderQueueTest, SortOrdersEachSideAscendingAndKeepsArrivalAmongEqualOrders)
{
    RenderCommand* late = queue(5.0f);
    RenderCommand* firstOfTwo = queue(-2.0f);
    RenderCommand* early = queue(0.5f);
    RenderCommand* leastNegative = queue(-0.5f);
    RenderCommand* secondOfTwo = queue(-2.0f);
    RenderCommand* lowest = queue(-INFINITY);
    RenderCommand* lateTwin = queue(5.0f);
    renderQueue.sort();
    EXPECT_EQ(contents(), (std::vector<RenderCommand*>{lowest, firstOfTwo, secondOfTwo, leastNegative, early,
                                                       late, lateTwin}));
}

TEST_F(RenderQueueTest, ClearEmptiesEveryList)
{
    queue(-1.0f);
    queue(0.0f);
    queue(1.0f);
    EXPECT_EQ(renderQueue.size(), 3u);
    renderQueue.clear();
    EXPECT_EQ(renderQueue.size(), 0u);
    RenderCommand* next = queue(0.0f);
    // Only the new command may appear; one left from before the clear would make the list longer.
    EXPECT_EQ(contents(), std::vector<RenderCommand*>{next});
}

} // namespace
