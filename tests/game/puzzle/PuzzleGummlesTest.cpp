#include "game/puzzle/PuzzleGummles.h"

#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color3B;
using engine::Point;

const Color3B white(255, 255, 255);
const Color3B black(0, 0, 0);

/// Pieces of a board in play, kept still: in the turning state the board's
/// update leaves them alone, so each test sees only its own animation.
class PuzzleGummlesTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        ASSERT_NE(playingTable(), nullptr);
        step(200); // the refills of the first frames land
        table->setState(numberOf(BoardState::rotating));
    }

    static Point base(int i, int j) { return PuzzleBoard::cellPosition(i, j); }
};

TEST_F(PuzzleGummlesTest, ShowsEachKindsFrameAndTint)
{
    struct Case {
        int kind;
        const char* frame;
        Color3B tint;
    };
    const Case cases[] = {
        {0, "gummle0.png", white},           {3, "gummle3.png", white},           {9, "gummle9.png", white},
        {10, "gem0.png", {255, 255, 128}},   {11, "gem1.png", {255, 255, 128}},   {12, "gem0.png", {128, 255, 128}},
        {13, "gem1.png", {128, 255, 128}},   {14, "gem0.png", {255, 128, 128}},   {15, "gem1.png", {255, 128, 128}},
    };
    PuzzleGummles* p = piece(4, 4);
    for (const Case& c : cases) {
        p->showKind(-1);
        p->setKind(c.kind);
        p->updateImage();
        EXPECT_TRUE(p->isVisible()) << c.kind;
        EXPECT_TRUE(shows(p, c.frame)) << c.kind;
        EXPECT_EQ(p->getColor(), c.tint) << c.kind;
    }
    p->setKind(PuzzleBoard::noKind);
    p->updateImage();
    EXPECT_FALSE(p->isVisible());
}

TEST_F(PuzzleGummlesTest, EffectColoursFollowTheKind)
{
    struct Case {
        int kind;
        Color3B colour;
    };
    // The plain kinds' hues at saturation 100 of 255: red, a dim orange,
    // yellow, green, blue, pink and cyan; kind 7 is white, the rest black.
    const Case cases[] = {
        {0, {255, 155, 155}},  {1, {100, 80, 61}},    {2, {255, 255, 155}},   {3, {155, 255, 155}},
        {4, {172, 155, 255}},  {5, {255, 155, 205}},  {6, {155, 255, 255}},   {7, white},
        {8, black},            {9, black},            {10, {255, 255, 128}},  {11, {255, 255, 128}},
        {12, {128, 255, 128}}, {13, {128, 255, 128}}, {14, {255, 128, 128}},  {15, {255, 128, 128}},
        {PuzzleBoard::noKind, black},
    };
    PuzzleGummles* p = piece(2, 2);
    for (const Case& c : cases) {
        p->setKind(c.kind);
        p->updateImage();
        EXPECT_EQ(p->getEffectColor(), c.colour) << c.kind;
    }
}

TEST_F(PuzzleGummlesTest, FallsAtATenthOfASecondPerCell)
{
    struct Case {
        int j;
        float startY;
        int frames; ///< 1/60 s frames of the fall
    };
    // From 160 to the bottom row at -128: nine cells, 0.9 s; one cell, 0.1 s.
    const Case cases[] = {{0, 160.0f, 54}, {3, -128.0f + 4 * 32.0f, 6}};
    for (const Case& c : cases) {
        PuzzleGummles* p = piece(6, c.j);
        const Point start(base(6, c.j).x, c.startY);
        p->fallFrom(start);
        EXPECT_EQ(p->getState(), numberOf(PieceState::moving));
        EXPECT_EQ(p->getPosition(), start);
        // The first frame starts the fall; half-way down after half its frames more.
        step(1 + c.frames / 2);
        EXPECT_NEAR(p->getPosition().y, (c.startY + base(6, c.j).y) / 2, 0.5f) << c.j;
        step(c.frames / 2 - 1);
        EXPECT_EQ(p->getState(), numberOf(PieceState::moving)) << c.j;
        step(2);
        EXPECT_EQ(p->getState(), numberOf(PieceState::idle)) << c.j;
        EXPECT_EQ(p->getPosition(), base(6, c.j)) << c.j;
    }
}

TEST_F(PuzzleGummlesTest, ADisabledPieceVanishesAtOnce)
{
    PuzzleGummles* p = piece(3, 3);
    p->setEnabled(false);
    p->setOpacity(40);
    p->vanish(0.5f, 0.0f, 0.0f);
    EXPECT_EQ(p->getState(), numberOf(PieceState::empty));
    EXPECT_EQ(p->getKind(), PuzzleBoard::noKind);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getOpacity(), 255);
}

TEST_F(PuzzleGummlesTest, AVanishWaitsFadesGrowsAndEmptiesThePiece)
{
    PuzzleGummles* p = piece(3, 3);
    p->vanish(0.5f, 0.5f, 0.0f);
    EXPECT_EQ(p->getState(), numberOf(PieceState::vanishing));
    run(0.45);
    EXPECT_EQ(p->getOpacity(), 255);
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
    run(0.3);
    EXPECT_LT(p->getOpacity(), 255);
    EXPECT_GT(p->getScale(), 1.0f);
    EXPECT_TRUE(p->isVisible());
    run(0.3);
    EXPECT_EQ(p->getState(), numberOf(PieceState::empty));
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getOpacity(), 255);
    EXPECT_FLOAT_EQ(p->getScale(), 1.0f) << "a refill of the cell shows at its own size";
}

TEST_F(PuzzleGummlesTest, ABounceCurvesToTheHeadingsSideAndBack)
{
    PuzzleGummles* p = piece(4, 4);
    p->bounceVia(base(5, 4));
    EXPECT_EQ(p->getState(), numberOf(PieceState::moving));
    step(5); // going right: the curve swings up
    EXPECT_GT(p->getPosition().y, base(4, 4).y + 1);
    EXPECT_GT(p->getPosition().x, base(4, 4).x);
    step(10); // coming back left: it swings down
    EXPECT_LT(p->getPosition().y, base(4, 4).y - 1);
    step(5);
    EXPECT_EQ(p->getState(), numberOf(PieceState::idle));
    EXPECT_EQ(p->getPosition(), base(4, 4));
}

TEST_F(PuzzleGummlesTest, ABounceWhileMovingDoesNothing)
{
    PuzzleGummles* p = piece(4, 4);
    p->moveFrom(base(4, 5));
    p->bounceVia(base(3, 4));
    step(11); // the move's 0.15 s; a bounce would take twice as long
    EXPECT_EQ(p->getState(), numberOf(PieceState::idle));
    EXPECT_EQ(p->getPosition(), base(4, 4));
}

TEST_F(PuzzleGummlesTest, SwappedPiecesPassOnOppositeSides)
{
    PuzzleGummles* left = piece(4, 4);
    PuzzleGummles* right = piece(5, 4);
    left->setKind(0);
    right->setKind(1);
    left->setScale(1.5f);
    ASSERT_TRUE(left->swapWith(*right));
    EXPECT_EQ(left->getKind(), 1);
    EXPECT_EQ(right->getKind(), 0);
    EXPECT_FLOAT_EQ(left->getScale(), 1.0f);
    step(5);
    // The left piece comes from the right going left (below), the right one from the left (above).
    EXPECT_LT(left->getPosition().y, base(4, 4).y - 1);
    EXPECT_GT(right->getPosition().y, base(5, 4).y + 1);
    EXPECT_FALSE(left->swapWith(*right)) << "both still move";
    step(6);
    for (PuzzleGummles* p : {left, right}) {
        EXPECT_EQ(p->getState(), numberOf(PieceState::idle));
        EXPECT_EQ(p->getPosition(), p->getBasePosition());
    }
    EXPECT_EQ(left->getKind(), 1);
}

TEST_F(PuzzleGummlesTest, TheHintWobblesCloseToTheCellUntilStopped)
{
    PuzzleGummles* p = piece(2, 6);
    p->startWobble();
    EXPECT_TRUE(p->isWobbling());
    for (int n = 0; n < 30; ++n) {
        step(1);
        EXPECT_LE(std::abs(p->getPosition().x - base(2, 6).x), 2.0f);
        EXPECT_LE(std::abs(p->getPosition().y - base(2, 6).y), 2.0f);
    }
    EXPECT_NE(p->getPosition(), base(2, 6));
    p->fallFrom(Point(base(2, 6).x, base(2, 6).y + 32));
    step(8);
    EXPECT_FALSE(p->isWobbling());
    EXPECT_EQ(p->getPosition(), base(2, 6));
}

} // namespace
