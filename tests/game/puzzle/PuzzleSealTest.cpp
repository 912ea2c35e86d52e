/*
 * Damages the seal of the centre cell one level at a time and checks its level, visibility and
 * frame, on a table the fixture has brought into play.
 */
#include "game/puzzle/PuzzleSeal.h"

#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {

class PuzzleSealTest : public TableFixture {};

TEST_F(PuzzleSealTest, EachDamageTakesALevelUntilNoneIsLeft)
{
    ASSERT_NE(playingTable(), nullptr);
    PuzzleSeal* seal = table->getSeal(PuzzleBoard::indexOf(4, 4));
    ASSERT_EQ(seal->getLevel(), 2);
    EXPECT_TRUE(seal->isVisible());
    EXPECT_TRUE(shows(seal, "seal0.png"));
    struct Step {
        int level;
        bool visible;
    };
    // The third step repeats the second: damaging a spent seal returns 0 again and never takes the
    // level below it.
    for (const Step expected : {Step{1, true}, Step{0, false}, Step{0, false}}) {
        EXPECT_EQ(seal->damage(), expected.level);
        EXPECT_EQ(seal->getLevel(), expected.level);
        EXPECT_EQ(seal->isVisible(), expected.visible) << expected.level;
    }
}

TEST_F(PuzzleSealTest, AWeakSealShowsItsOwnFrame)
{
    ASSERT_NE(playingTable(), nullptr);
    PuzzleSeal* seal = table->getSeal(PuzzleBoard::indexOf(4, 4));
    // One damage takes the level from 2 to 1, which has a frame of its own.
    seal->damage();
    EXPECT_TRUE(shows(seal, "seal1.png"));
    EXPECT_FALSE(table->getSeal(PuzzleBoard::indexOf(0, 0))->isVisible()) << "no seal on a plain cell";
}

} // namespace
