#include "game/puzzle/PuzzleBlock.h"

#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {

class PuzzleBlockTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        ASSERT_NE(playingTable(), nullptr);
        table->setState(PuzzleBoard::rotating); // nothing else moves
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
    const Case cases[] = {{PuzzleBoard::ice, "ice.png"}, {PuzzleBoard::net, "net.png"},
                          {PuzzleBoard::noBlock, nullptr}, {PuzzleBoard::breaking, nullptr}};
    for (const Case& c : cases) {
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
    const Case cases[] = {
        {PuzzleBoard::ice, 0, true},  {PuzzleBoard::net, 0, true},  {PuzzleBoard::ice, PuzzleBoard::ice, true},
        {PuzzleBoard::net, PuzzleBoard::ice, false}, {PuzzleBoard::net, PuzzleBoard::net, true},
        {PuzzleBoard::noBlock, PuzzleBoard::ice, false},
    };
    for (const Case& c : cases) {
        block->stopAllActions();
        block->setKind(c.kind);
        EXPECT_EQ(block->breakBlock(c.filter, 0.5f), c.breaks ? PuzzleBoard::breaking : c.kind)
            << c.kind << " filter " << c.filter;
    }
}

TEST_F(PuzzleBlockTest, ABreakFadesGrowsAndEndsWithoutABlock)
{
    block->setKind(PuzzleBoard::net);
    ASSERT_EQ(block->breakBlock(0, 0.5f), PuzzleBoard::breaking);
    run(0.25);
    const std::uint8_t halfWay = block->getOpacity();
    EXPECT_LT(halfWay, 255);
    EXPECT_GT(block->getScale(), 1.0f);
    // A second break while breaking changes nothing: the fade goes on.
    EXPECT_EQ(block->breakBlock(0, 0.5f), PuzzleBoard::breaking);
    step(1);
    EXPECT_LT(block->getOpacity(), halfWay);
    run(0.3);
    EXPECT_EQ(block->getKind(), PuzzleBoard::noBlock);
    EXPECT_FALSE(block->isVisible());
    EXPECT_FLOAT_EQ(block->getScale(), 1.0f);
}

} // namespace
