/*
 * Checks the sprite that draws a block on a cell: which picture each kind shows, which blocks a
 * filtered break affects, and how a break runs to its end. The fixture takes the block of cell (1,
 * 1) from a real table and holds the table in its rotating state, so that changes come from the
 * calls of the test. Breaking is itself a kind, which lasts while the fade runs and then gives way
 * to no block.
 */
#include "game/puzzle/PuzzleBlock.h"

#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {

// The block sprite's kinds, by the numbers it takes.
constexpr int noBlock = 0;
constexpr int breaking = 1;
constexpr int ice = 2;
constexpr int net = 3;

class PuzzleBlockTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        ASSERT_NE(playingTable(), nullptr);
        table->setState(static_cast<int>(PuzzleBoard::BoardState::rotating)); // nothing else moves
        block = table->getBlock(PuzzleBoard::indexOf(1, 1));
    }

    PuzzleBlock* block = nullptr;
};

TEST_F(PuzzleBlockTest, EachKindShowsItsFrameOrNothing)
{
    struct Case {
        int kind;
        const char* frame; ///< null: hidden
    };
    const Case cases[] = {{ice, "ice.png"}, {net, "net.png"},
                          {noBlock, nullptr}, {breaking, nullptr}};
    for (const Case& c : cases) {
        // A scale and opacity left over from a break are imitated first, so the checks show that
        // setting a kind resets them.
        block->setScale(1.5f);
        block->setOpacity(10);
        block->setKind(c.kind);
        EXPECT_EQ(block->getKind(), c.kind);
        EXPECT_FLOAT_EQ(block->getScale(), 1.0f);
        EXPECT_EQ(block->isVisible(), c.frame != nullptr) << c.kind;
        if (c.frame) {
            EXPECT_TRUE(shows(block, c.frame)) << c.kind;
            EXPECT_EQ(block->getOpacity(), 255);
        }
    }
}

TEST_F(PuzzleBlockTest, TheFilterChoosesWhichBlocksBreak)
{
    struct Case {
        int kind;
        int filter;
        bool breaks;
    };
    // A filter of no block breaks ice and nets alike, while a filter naming a kind spares the
    // other: a net struck with the ice filter stays a net.
    const Case cases[] = {
        {ice, noBlock, true}, {net, noBlock, true}, {ice, ice, true},
        {net, ice, false},    {net, net, true},     {noBlock, ice, false},
    };
    for (const Case& c : cases) {
        // A break started by the case before would still be running on this same sprite and could
        // change its kind later.
        block->stopAllActions();
        block->setKind(c.kind);
        EXPECT_EQ(block->breakBlock(c.filter, 0.5f), c.breaks ? breaking : c.kind)
            << c.kind << " filter " << c.filter;
    }
}

TEST_F(PuzzleBlockTest, ABreakFadesGrowsAndEndsWithoutABlock)
{
    block->setKind(net);
    ASSERT_EQ(block->breakBlock(noBlock, 0.5f), breaking);
    run(0.25);
    const std::uint8_t halfWay = block->getOpacity();
    EXPECT_LT(halfWay, 255);
    EXPECT_GT(block->getScale(), 1.0f);
    // A second break while breaking changes nothing: the fade goes on.
    EXPECT_EQ(block->breakBlock(noBlock, 0.5f), breaking);
    step(1);
    EXPECT_LT(block->getOpacity(), halfWay);
    // About 0.55 s have now passed since the first break, past its 0.5 s. Had the second call
    // restarted the fade, only about 0.3 s of it would be done and the block would still be
    // breaking.
    run(0.3);
    EXPECT_EQ(block->getKind(), noBlock);
    EXPECT_FALSE(block->isVisible());
    EXPECT_FLOAT_EQ(block->getScale(), 1.0f);
}

} // namespace
