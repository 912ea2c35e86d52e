/*
 * Drives a whole table through frames and touches and compares its sprites, its board and its
 * callbacks. The fixture plays one finger: press makes a touch, drag moves it and release ends it,
 * each handed straight to the table's touch handlers. Tests make a table, step it until the first
 * pieces have landed, then act and step on. findSwap picks the pair to swap from the board as
 * dealt, so no test names cells that happen to make a line. The last test plays the same moves on
 * a BoardSimulator and compares both boards after each.
 */
#include "game/puzzle/PuzzleTable.h"

#include "TableFixture.h"

#include "engine/core/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "game/puzzle/BoardSimulator.h"
#include "game/puzzle/PuzzleBlock.h"
#include "game/puzzle/PuzzleSeal.h"
#include "game/puzzle/StageRules.h"
#include "support/AssetKey.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::Point;
using testing_support::plainStageJson;
using testing_support::setStageCell;

int at(int i, int j)
{
    return PuzzleBoard::indexOf(i, j);
}

/// A plain stage with a missing corner, ice at (2, 0), a net at (6, 0) and the seal at (4, 4).
picojson::object shapedStage()
{
    // Code 0 cuts a cell out of the shape, 3 lays ice and 4 a net. The seal comes with the plain
    // stage, so nothing here sets it.
    picojson::object stage = plainStageJson(20, 5);
    setStageCell(stage, 0, 8, picojson::value(0.0));
    setStageCell(stage, 1, 8, picojson::value(0.0));
    setStageCell(stage, 2, 0, picojson::value(3.0));
    setStageCell(stage, 6, 0, picojson::value(4.0));
    return stage;
}

class PuzzleTableTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        // Touches are handed in as design points, as a view would convert them.
        engine::Touch::setLocationConverter([](const Point& point) { return point; });
    }

    void TearDown() override
    {
        // The fixture owns the touch; it is null in tests that never press, which delete accepts.
        delete finger;
        TableFixture::TearDown();
    }

    /// Where cell (i, j) shows on the root, the table at its place.
    Point onScreen(int i, int j) const { return table->convertToWorldSpace(PuzzleBoard::cellPosition(i, j)); }

    // Tells whether the table claimed the touch. Every press makes a new touch, so no start point
    // is left over from the one before; drag and release need a press first.
    bool press(const Point& where)
    {
        delete finger;
        finger = new engine::Touch();
        finger->setTouchInfo(0, where.x, where.y);
        return table->onTouchBegan(finger, nullptr);
    }
    void drag(const Point& where)
    {
        finger->setTouchInfo(0, where.x, where.y);
        table->onTouchMoved(finger, nullptr);
    }
    // The touch ends where the last press or drag put it.
    void release() { table->onTouchEnded(finger, nullptr); }
    void tap(const Point& where)
    {
        press(where);
        release();
    }

    /// The first pair of neighbours whose swap makes a line (or, with
    /// `makesLine` false, makes none), by the board's own test.
    std::pair<int, int> findSwap(bool makesLine = true)
    {
        for (int a = 0; a < PuzzleBoard::cellCount; ++a)
            for (int b : {a + PuzzleBoard::boardSize, a + 1}) {
                // Indexes run in groups of nine, so a + 1 is a neighbour only inside its group: 8
                // and 9 lie at opposite ends of the board, and b = 9 is skipped.
                if (b >= PuzzleBoard::cellCount || (b == a + 1 && b % PuzzleBoard::boardSize == 0))
                    continue;
                // The kinds are traded only for the test and traded back at once, so the search
                // leaves the board as it was.
                std::swap(board().piece(a).kind, board().piece(b).kind);
                const bool line = board().checkMatches(false, a, b);
                std::swap(board().piece(a).kind, board().piece(b).kind);
                // Two equal kinds are passed over: trading them changes nothing, so they would not
                // serve as a swap that makes no line.
                if (line == makesLine && board().piece(a).kind != board().piece(b).kind)
                    return {a, b};
            }
        // No such pair on the board; callers assert that the first index is not negative before
        // they use it.
        return {-1, -1};
    }

    engine::Touch* finger = nullptr;
};

// ---------------------------------------------------------------- set-up

TEST_F(PuzzleTableTest, SetUpBuildsEveryCellsSpritesInTheStagesShape)
{
    ASSERT_NE(makeTable(shapedStage()), nullptr);
    EXPECT_EQ(table->getState(), numberOf(BoardState::settingUp));
    EXPECT_EQ(table->getAnchorPoint(), Point::ZERO);
    ASSERT_NE(table->getStencil(), nullptr);
    EXPECT_EQ(table->getStencil()->getChildrenCount(), 81u);
    EXPECT_EQ(table->getChildrenCount(), 4u * 81u) << "a background, piece, seal and block per cell";
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        // The missing cells have their sprites too, only hidden, so the counts above stay at 81
        // for any shape.
        const bool exists = index != at(0, 8) && index != at(1, 8);
        EXPECT_EQ(table->getStencilCell(index)->isVisible(), exists) << index;
        EXPECT_TRUE(shows(table->getStencilCell(index), "block.png"));
        EXPECT_EQ(table->getStencilCell(index)->getPosition(), PuzzleBoard::basePosition(index));
        PuzzleGummles* p = table->getPiece(index);
        EXPECT_EQ(p->getPosition(), PuzzleBoard::basePosition(index));
        EXPECT_EQ(p->getBasePosition(), PuzzleBoard::basePosition(index));
        EXPECT_EQ(p->getLocalZOrder(), 2);
        EXPECT_EQ(table->getSeal(index)->getLocalZOrder(), 0);
        // Higher orders draw later: the seal at 0 lies under the piece at 2, and ice or a net at 5
        // covers both.
        EXPECT_EQ(table->getBlock(index)->getLocalZOrder(), 5);
        EXPECT_FALSE(p->isEnabled());
    }
    EXPECT_FALSE(table->getPiece(at(0, 8))->isVisible()) << "no piece outside the shape";
    // Ice starts empty behind visible ice; a net keeps its piece.
    EXPECT_FALSE(table->getPiece(at(2, 0))->isVisible());
    EXPECT_TRUE(shows(table->getBlock(at(2, 0)), "ice.png"));
    EXPECT_TRUE(table->getPiece(at(6, 0))->isVisible());
    EXPECT_TRUE(shows(table->getBlock(at(6, 0)), "net.png"));
    EXPECT_FALSE(table->getBlock(at(3, 3))->isVisible());
    EXPECT_TRUE(table->getSeal(at(4, 4))->isVisible());
    EXPECT_TRUE(shows(table->getSeal(at(4, 4)), "seal0.png"));
    EXPECT_FALSE(table->getSeal(at(3, 3))->isVisible());
}

TEST_F(PuzzleTableTest, BackgroundsAlternateUnderEveryCell)
{
    ASSERT_NE(makeTable(shapedStage()), nullptr);
    std::set<int> seen;
    for (engine::Node* child : table->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // Pieces, seals and blocks are ExSprites and are passed over, which leaves the plain
        // sprites of the background.
        if (!sprite || dynamic_cast<ExSprite*>(child))
            continue;
        const Point p = sprite->getPosition();
        // Reverses the cell position: the first cell's centre is at -128 and cells are 32 apart,
        // so x = -96 gives i = 1.
        const int i = static_cast<int>((p.x + 128) / 32);
        const int j = static_cast<int>((p.y + 128) / 32);
        EXPECT_TRUE(shows(sprite, (i + j) % 2 == 0 ? "cell0.png" : "cell1.png")) << i << "," << j;
        EXPECT_EQ(sprite->getLocalZOrder(), 0);
        seen.insert(at(i, j));
    }
    // A set counts a cell once, so 81 means that no cell lacks a background, even outside the
    // shape.
    EXPECT_EQ(seen.size(), 81u);
}

TEST_F(PuzzleTableTest, TheStaffAddsMovesTakesKindsAndPlacesSpecials)
{
    Staff staff;
    staff.type = 3;
    // With these values six kinds less one leave 0 to 4, 20 moves and 3 more make 23, and two
    // pieces start as specials. Type 3 makes those kind 14.
    staff.params = {1, 3, 0, 2};
    ASSERT_NE(makeTable(plainStageJson(20, 6), staff), nullptr);
    std::vector<int> moves;
    table->onMoves = [&](int m) { moves.push_back(m); };
    int specials = 0;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        PuzzleGummles* p = table->getPiece(index);
        if (p->getKind() == 14) {
            ++specials;
            EXPECT_TRUE(shows(p, "gem0.png"));
            EXPECT_EQ(p->getColor(), engine::Color3B(255, 128, 128));
        } else {
            EXPECT_GE(p->getKind(), 0);
            EXPECT_LE(p->getKind(), 4);
        }
    }
    EXPECT_EQ(specials, 2);
    step(1);
    // Comparing the whole list also checks that one frame brings exactly one report.
    EXPECT_EQ(moves, std::vector<int>{23}) << "reported in set-up once bound";
}

TEST_F(PuzzleTableTest, OneSeedOneBoard)
{
    // Builds a table from the seed, reads all 81 kinds and takes the table off its parent again,
    // so that the next one does not share the root with it.
    const auto kinds = [this](std::uint32_t seed) {
        makeTable(shapedStage(), Staff(), seed);
        std::vector<int> out;
        for (int index = 0; index < PuzzleBoard::cellCount; ++index)
            out.push_back(table->getPiece(index)->getKind());
        table->removeFromParent();
        return out;
    };
    const std::vector<int> first = kinds(7);
    EXPECT_EQ(kinds(7), first);
    EXPECT_NE(kinds(8), first);
}

TEST_F(PuzzleTableTest, AStageThatCannotBePlayedGivesNoTable)
{
    struct Case {
        const char* fault;
        int cell;
        double code;
        double moves;
    };
    // Each case spoils one thing. Code 1 at (4, 4) replaces the only seal, 5 is no code of a cell,
    // and cell -1 leaves the cells alone so that only the 0 moves are at fault.
    const Case cases[] = {
        {"no seal", at(4, 4), 1.0, 20}, {"unknown code", at(1, 1), 5.0, 20}, {"no move", -1, 0, 0},
    };
    for (const Case& c : cases) {
        picojson::object stage = plainStageJson(c.moves, 5);
        if (c.cell >= 0)
            setStageCell(stage, c.cell / 9, c.cell % 9, picojson::value(c.code));
        EXPECT_EQ(makeTable(stage), nullptr) << c.fault;
    }
    // The stage is playable by itself with its one kind; the staff takes that one away, so the
    // check must count the kinds after the staff's effect.
    Staff fewer;
    fewer.params[Staff::fewerKinds] = 1;
    EXPECT_EQ(makeTable(plainStageJson(20, 1), fewer), nullptr) << "no kind left with the staff";
}

TEST_F(PuzzleTableTest, CreateReadsTheStageFileAndTheEquippedStaff)
{
    testing_support::TempFolder home;
    // Points the data folder at an empty one, so that a save of whoever runs the tests cannot
    // decide which staff is equipped.
    testing_support::ScopedEnvironment dataHome("XDG_DATA_HOME", home.path());
    PuzzleTable* shipped = PuzzleTable::create(0);
    ASSERT_NE(shipped, nullptr) << "the game's first stage";
    EXPECT_EQ(PuzzleTable::create(100000), nullptr) << "a stage the table lacks";

    // A damaged table earlier on the search path is refused as a whole.
    testing_support::TempFolder damaged;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // The first text breaks off inside an object, the second is no JSON at all. Both are
    // enciphered with the asset key, so it is the parsing that refuses them and not the
    // deciphering.
    for (const std::string& bytes : {std::string("{\"0\": {\"name\""), std::string("not json")}) {
        damaged.write("stage.dat", testing_support::encipherWithKey(bytes, ZV_ASSET_KEY));
        files->setSearchPaths({damaged.path()});
        // Paths already looked up are cached; without this stage.dat could still resolve to the
        // file found before the search paths changed.
        files->clearPathCache();
        EXPECT_EQ(PuzzleTable::create(0), nullptr) << bytes;
    }
    // FileUtils is shared by the whole process, so later tests need the old paths back.
    files->setSearchPaths(paths);
    files->clearPathCache();
}

// ---------------------------------------------------------------- touches

TEST_F(PuzzleTableTest, TouchesAreClaimedOnPiecesInPlayOnly)
{
    ASSERT_NE(makeTable(shapedStage()), nullptr);
    step(2);
    EXPECT_FALSE(press(onScreen(3, 3))) << "not before play";
    table->startPlay();
    EXPECT_TRUE(press(onScreen(3, 3)));
    EXPECT_EQ(board().getDragCell(), at(3, 3));
    // A shared edge belongs to the first cell in index order.
    EXPECT_TRUE(press(onScreen(3, 3) + Point(16, 0)));
    // 16 points are half a cell, so the finger was on the border between (3, 3) and (4, 3), and
    // both contain it.
    EXPECT_EQ(board().getDragCell(), at(3, 3));
    EXPECT_FALSE(press(onScreen(2, 0))) << "ice";
    // A net leaves its piece in sight, unlike ice, but the piece cannot be dragged either.
    EXPECT_FALSE(press(onScreen(6, 0))) << "a net";
    EXPECT_FALSE(press(onScreen(4, 4) + Point(0, 300))) << "beside the board";
}

TEST_F(PuzzleTableTest, ADragMovesThePieceInTheTablesSpaceUntilItSwaps)
{
    ASSERT_NE(playingTable(), nullptr);
    step(120);
    table->setScale(2.0f); // a finger's 16 points are 8 of the table's
    const auto [a, b] = findSwap();
    ASSERT_GE(a, 0);
    // Neighbours are 32 points apart, so this is one point's way from a towards b.
    const Point direction = (PuzzleBoard::basePosition(b) - PuzzleBoard::basePosition(a)) * (1.0f / 32.0f);
    // Converted after the scaling, or the press would land where the cell was at its old size.
    const Point start = table->convertToWorldSpace(PuzzleBoard::basePosition(a));
    const int moves = board().getMoves();
    ASSERT_TRUE(press(start));
    drag(start + direction * 16.0f);
    EXPECT_EQ(table->getPiece(a)->getPosition(), PuzzleBoard::basePosition(a) + direction * 8.0f);
    EXPECT_EQ(board().getMoves(), moves);
    // The finger's own points count towards the swap, not the table's: 16 are too few and 17
    // enough, although the piece has gone only 8.5. At scale one a drag of (6, 9) is still short.
    drag(start + direction * 17.0f);
    EXPECT_EQ(board().getMoves(), moves - 1);
    // A swap trades the kinds and leaves each sprite with its cell, so sprite a now shows b's old
    // kind and starts its move from b's place.
    EXPECT_EQ(table->getPiece(a)->getState(), numberOf(PieceState::moving));
    EXPECT_EQ(table->getPiece(a)->getPosition(), PuzzleBoard::basePosition(b)) << "coming from the other cell";
    drag(start + direction * 30.0f);
    EXPECT_EQ(board().getMoves(), moves - 1) << "dragging on charges nothing";
}

TEST_F(PuzzleTableTest, AShortDragReleasedPutsThePieceBack)
{
    ASSERT_NE(playingTable(), nullptr);
    step(120);
    const Point start = onScreen(3, 3);
    ASSERT_TRUE(press(start));
    // Short of a swap in both directions, and the finger stays within the piece, so the release
    // counts as a tap.
    drag(start + Point(6, 9));
    EXPECT_EQ(piece(3, 3)->getPosition(), PuzzleBoard::cellPosition(3, 3) + Point(6, 9));
    release();
    EXPECT_EQ(piece(3, 3)->getPosition(), PuzzleBoard::cellPosition(3, 3));
    EXPECT_EQ(board().getSelectedCell(), at(3, 3)) << "released on the piece: a tap";
    EXPECT_FLOAT_EQ(piece(3, 3)->getScale(), 1.5f);
    EXPECT_TRUE(piece(3, 3)->isSelected());
}

TEST_F(PuzzleTableTest, AQuickDragThatMakesNoLineLeavesNoPieceGrownOrSelected)
{
    ASSERT_NE(playingTable(), nullptr);
    step(120);
    const auto [a, b] = findSwap(false);
    ASSERT_GE(a, 0);
    // 20 of the 32 points between the cells, which is past the 16 a swap needs.
    const Point way = (PuzzleBoard::basePosition(b) - PuzzleBoard::basePosition(a)) * (20.0f / 32.0f);
    const Point start = table->convertToWorldSpace(PuzzleBoard::basePosition(a));
    ASSERT_TRUE(press(start));
    drag(start + way);
    step(6); // a tenth of a second: the bounce has carried the piece under the finger
    // Guards the test itself: were the piece not under the finger here, the release would miss it
    // and the checks below would pass without proving anything.
    ASSERT_TRUE(table->getPiece(a)->getBoundingBox().contains(table->convertToNodeSpace(start + way)));
    release();
    EXPECT_EQ(board().getSelectedCell(), -1);
    EXPECT_FALSE(table->getPiece(a)->isSelected());
    EXPECT_FLOAT_EQ(table->getPiece(a)->getScale(), 1.0f);
    // The bounce lasts 0.3 s, of which 0.1 s is over; half a second more outlasts the rest.
    step(30);
    EXPECT_EQ(table->getPiece(a)->getPosition(), PuzzleBoard::basePosition(a)) << "back on its cell";
    EXPECT_FLOAT_EQ(table->getPiece(a)->getScale(), 1.0f);
}

TEST_F(PuzzleTableTest, TapsSelectMoveTheSelectionAndSwapANeighbour)
{
    ASSERT_NE(playingTable(), nullptr);
    step(120);
    tap(onScreen(1, 1));
    // Cells two apart cannot swap, so this tap drops the first selection, with its growth, and
    // takes up the new cell.
    tap(onScreen(3, 1));
    EXPECT_EQ(board().getSelectedCell(), at(3, 1)) << "two cells away: the selection moves";
    EXPECT_FLOAT_EQ(piece(1, 1)->getScale(), 1.0f);
    const auto [a, b] = findSwap();
    ASSERT_GE(a, 0);
    const int moves = board().getMoves();
    tap(table->convertToWorldSpace(PuzzleBoard::basePosition(a)));
    // A tap on the neighbour of the selected piece swaps as a drag would: it costs one move and
    // ends the selection.
    tap(table->convertToWorldSpace(PuzzleBoard::basePosition(b)));
    EXPECT_EQ(board().getMoves(), moves - 1);
    EXPECT_EQ(board().getSelectedCell(), -1);
    EXPECT_FLOAT_EQ(table->getPiece(a)->getScale(), 1.0f);
}

// ---------------------------------------------------------------- play and its reports

TEST_F(PuzzleTableTest, ASwapsLineIsReportedScoredAndRefilled)
{
    ASSERT_NE(playingTable(), nullptr);
    step(120);
    std::vector<int> scores;
    std::vector<std::pair<Point, engine::Color3B>> removed;
    int movesReports = 0;
    table->onScore = [&](int score) { scores.push_back(score); };
    table->onPieceRemoved = [&](Point position, engine::Color3B colour) { removed.emplace_back(position, colour); };
    table->onMoves = [&](int) { ++movesReports; };
    const auto [a, b] = findSwap();
    ASSERT_GE(a, 0);
    // Read before the swap: cell a will hold the kind that b has now, and the first piece reported
    // removed is expected in its colour.
    const int kindAfterSwap = table->getPiece(b)->getKind();
    const engine::Color3B colour = table->getPiece(b)->getEffectColor();
    const Point start = table->convertToWorldSpace(PuzzleBoard::basePosition(a));
    ASSERT_TRUE(press(start));
    drag(start + (PuzzleBoard::basePosition(b) - PuzzleBoard::basePosition(a)) * (20.0f / 32.0f));
    // The swap's move takes 0.15 s, about 9 frames, so 12 reach into the removal of the line.
    step(12); // the swap's curve, then the line
    EXPECT_EQ(movesReports, 12) << "every frame of play";
    ASSERT_GE(removed.size(), 3u);
    EXPECT_EQ(removed.front().second, colour) << "the colour of kind " << kindAfterSwap;
    ASSERT_FALSE(scores.empty());
    EXPECT_GE(scores.front(), 40);
    run(3.0);
    // The 81 sprites are reused for the refills, so whatever a vanish changed must be reset before
    // the new piece shows.
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        EXPECT_NE(table->getPiece(index)->getKind(), PuzzleBoard::noKind) << "refilled " << index;
        EXPECT_EQ(table->getPiece(index)->getPosition(), PuzzleBoard::basePosition(index));
        EXPECT_FLOAT_EQ(table->getPiece(index)->getScale(), 1.0f) << "not the vanish's growth " << index;
    }
}

TEST_F(PuzzleTableTest, AShuffleShowsTheNewKindsAtTheirOwnSize)
{
    ASSERT_NE(playingTable(), nullptr);
    step(120);
    board().shuffle();
    run(3.0);
    // Lines the new kinds made may still be going; the rest has faded in.
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        // A piece that is just vanishing grows and fades by design, so its scale and opacity say
        // nothing about the shuffle.
        if (board().piece(index).state == PieceState::vanishing)
            continue;
        EXPECT_FLOAT_EQ(table->getPiece(index)->getScale(), 1.0f) << "not the fade-out's growth " << index;
        EXPECT_EQ(table->getPiece(index)->getOpacity(), 255) << index;
    }
}

TEST_F(PuzzleTableTest, AQuarterTurnTurnsTheBoardAndKeepsThePiecesUpright)
{
    ASSERT_NE(makeTable(shapedStage()), nullptr);
    step(2);
    table->startPlay();
    step(120);
    std::vector<int> kinds;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        kinds.push_back(board().piece(index).kind);
    const int moves = board().getMoves();
    table->rotateLeft();
    EXPECT_EQ(table->getState(), numberOf(BoardState::rotating));
    // Half of the 32 frames of a turn. The table turns towards -90 degrees, while the pieces turn
    // the other way by the same angle and so stay upright.
    step(16);
    EXPECT_LT(table->getRotation(), -30.0f);
    EXPECT_NEAR(piece(0, 0)->getRotation(), -table->getRotation(), 0.01f);
    step(16);
    EXPECT_EQ(table->getState(), numberOf(BoardState::playing));
    // At the end the cells' contents have moved to their new places and the table is back at 0;
    // keeping its angle would turn the board twice.
    EXPECT_FLOAT_EQ(table->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(piece(0, 0)->getRotation(), 0.0f);
    // Seals and blocks keep the quarter turn in their own rotation, whereas pieces return to 0.
    EXPECT_FLOAT_EQ(table->getSeal(0)->getRotation(), -90.0f);
    // Anticlockwise: the missing top-left corner comes to the bottom left, the bottom row's ice to the right column.
    EXPECT_FALSE(table->getStencilCell(at(0, 0))->isVisible());
    EXPECT_FALSE(table->getStencilCell(at(0, 1))->isVisible());
    EXPECT_TRUE(table->getStencilCell(at(0, 8))->isVisible());
    // A left turn takes (i, j) to (8 - j, i): the ice goes from (2, 0) to (8, 2), the missing (1,
    // 8) to (0, 1), and the centre stays.
    EXPECT_TRUE(shows(table->getBlock(at(8, 2)), "ice.png"));
    EXPECT_TRUE(table->getSeal(at(4, 4))->isVisible());
    table->rotateRight();
    step(32);
    // Each turn costs a move, also one that undoes the last.
    EXPECT_EQ(board().getMoves(), moves - 2);
    EXPECT_FLOAT_EQ(table->getSeal(0)->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(table->getBlock(0)->getRotation(), 0.0f);
    // Left and right cancel out, so every kind must be back on its first cell and no piece may
    // have been removed on the way.
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        EXPECT_EQ(board().piece(index).kind, kinds[index]) << index;
    EXPECT_TRUE(shows(table->getBlock(at(2, 0)), "ice.png"));
    EXPECT_FALSE(table->getStencilCell(at(0, 8))->isVisible());
}

TEST_F(PuzzleTableTest, TheBonusPassConvertsTheMovesLeftAndEndsOnce)
{
    ASSERT_NE(playingTable(12), nullptr);
    step(120);
    std::vector<int> passes;
    long frameOfLast = -1;
    long frame = 0;
    int removedLater = 0;
    std::vector<bool> ends;
    table->onBonusPiece = [&](Point) {
        // Groups the reports by frame: the first one in a new frame opens a count and the others
        // add to it. Starting from -1, the very first report opens one too.
        if (frame != frameOfLast)
            passes.push_back(0);
        ++passes.back();
        frameOfLast = frame;
    };
    table->onPieceRemoved = [&](Point, engine::Color3B) { ++removedLater; };
    table->onGameEnd = [&](bool cleared) { ends.push_back(cleared); };
    // Two damages take the seal from level 2 to 0. It is the only one, so the board is cleared
    // with its 12 moves unspent.
    table->getSeal(at(4, 4))->damage();
    table->getSeal(at(4, 4))->damage();
    // Stops after 30 seconds of play, so that a pass that never finishes fails the checks below
    // instead of hanging.
    for (; frame < 60 * 30 && table->getState() != numberOf(BoardState::finished); ++frame)
        step(1);
    ASSERT_GE(passes.size(), 3u);
    // The 12 moves left are converted five at a time, and the last pass takes the two that remain.
    EXPECT_EQ(std::vector<int>(passes.begin(), passes.begin() + 3), (std::vector<int>{5, 5, 2}));
    EXPECT_GE(removedLater, 12) << "each conversion reports its removal half a second on";
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(board().getMoves(), 0);
    // Two more seconds in the finished state must not report the end again.
    step(120);
    EXPECT_EQ(ends.size(), 1u);
}

// ---------------------------------------------------------------- the simulator plays the same game

/// The board's cells and values, as the two compare them (the clocks differ,
/// so the time stamps do not count).
std::vector<int> snapshot(const PuzzleBoard& board)
{
    std::vector<int> out;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        const PuzzleBoard::Piece& p = board.piece(index);
        // Seven values per cell, so entry n of a failed comparison belongs to cell n / 7: entry
        // 100 is the third value, wobbling, of cell 14. The three board values follow from entry
        // 567.
        out.insert(out.end(), {p.kind, static_cast<int>(p.state), p.wobbling, p.selected, board.sealLevel(index),
                               static_cast<int>(board.blockKind(index)), board.cellExists(index)});
    }
    out.insert(out.end(), {board.getScore(), board.getMoves(), static_cast<int>(board.getState())});
    return out;
}

TEST_F(PuzzleTableTest, TheSimulatorPlaysTheSameGameAsTheSprites)
{
    picojson::object plain = plainStageJson(30, 5);
    picojson::object icy = plainStageJson(30, 5);
    picojson::object nets = plainStageJson(30, 5);
    for (int i = 0; i < 9; ++i) {
        // Enough seals that twenty moves do not clear the stage.
        for (picojson::object* stage : {&plain, &icy, &nets})
            setStageCell(*stage, i, 7, picojson::value(2.0));
        // Row 2 alternates ice on the even columns with seals on the odd ones.
        setStageCell(icy, i, 2, picojson::value(i % 2 == 0 ? 3.0 : 2.0));
        setStageCell(nets, i, 6, picojson::value(4.0));
        setStageCell(nets, i, 1, picojson::value(2.0));
    }
    setStageCell(icy, 0, 8, picojson::value(0.0));
    setStageCell(icy, 8, 8, picojson::value(0.0));
    // The two staffs differ in type and so in their specials: type 3 places kind 14, type 2 places
    // kind 12.
    Staff fire;
    fire.type = 3;
    fire.params = {0, 4, 3, 3};
    Staff storm;
    storm.type = 2;
    storm.params = {1, 0, 0, 2};
    const struct {
        const char* what;
        picojson::object stage;
        Staff staff;
    } cases[] = {
        {"plain", plain, Staff()},
        {"ice and a shape", icy, Staff()},
        {"nets", nets, Staff()},
        {"fire specials from the start", plain, fire},
        {"storm specials on ice", icy, storm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageTable stages;
        ASSERT_TRUE(stages.initWithText(tableText(c.stage)));
        BoardSimulator sim;
        sim.setSkipping(false);
        ASSERT_TRUE(sim.initWithStage(0, stages, c.staff, 2024));
        // Both sides get the same stage, staff and seed; every draw must then fall alike, and one
        // draw more or fewer on either side shows in the snapshots that follow.
        ASSERT_NE(makeTable(c.stage, c.staff, 2024), nullptr);
        // The simulator's frame count tells how long its set-up took; the table runs as many
        // frames and then starts play, so both begin level.
        step(static_cast<int>(sim.frame()));
        table->startPlay();
        ASSERT_EQ(snapshot(board()), snapshot(sim.board()));
        int move = 0;
        // Rounds go in sixes: the third waits for the hint, the fifth turns the board and the
        // other four swap. Twenty rounds make 14 swaps and 3 turns, well within the 30 moves.
        for (; move < 20 && sim.board().getState() == BoardState::playing; ++move) {
            const long before = sim.frame();
            if (move % 6 == 2) {
                // Long enough a wait for the hint to wobble every move.
                for (int frame = 0; frame < 6 * 60; ++frame)
                    sim.step();
                step(static_cast<int>(sim.frame() - before));
                ASSERT_EQ(snapshot(board()), snapshot(sim.board())) << "the hint before move " << move;
                continue;
            }
            if (move % 6 == 4) {
                // Turns alternate: left in round 4, right in round 10, left again in round 16.
                const bool left = (move / 6) % 2 == 0;
                ASSERT_TRUE(sim.turn(left ? PuzzleBoard::Turn::left : PuzzleBoard::Turn::right));
                ASSERT_TRUE(left ? table->rotateLeft() : table->rotateRight()) << "the table turns as the simulator";
                // The limit is a minute of frames, so a board that never settles fails here.
                ASSERT_TRUE(sim.runUntilSettled(60 * 60));
                step(static_cast<int>(sim.frame() - before));
                ASSERT_EQ(snapshot(board()), snapshot(sim.board())) << "the turn of move " << move;
                continue;
            }
            const std::vector<BoardSimulator::Swap> swaps = sim.possibleSwaps();
            ASSERT_FALSE(swaps.empty());
            // Steps of seven spread the choice over the list while keeping it repeatable: round 5
            // with 12 swaps takes 35 % 12, the last one.
            const BoardSimulator::Swap swap = swaps[static_cast<std::size_t>(move * 7) % swaps.size()];
            ASSERT_TRUE(sim.swap(swap.a, swap.b));
            ASSERT_TRUE(sim.runUntilSettled(60 * 60));
            // The same swap by a finger on the table, held while the board settles.
            const Point start = table->convertToWorldSpace(PuzzleBoard::basePosition(swap.a));
            ASSERT_TRUE(press(start));
            drag(start + (PuzzleBoard::basePosition(swap.b) - PuzzleBoard::basePosition(swap.a)) * (20.0f / 32.0f));
            // The simulator acts first; the table then makes up the frames it needed, so both are
            // compared at the same moment.
            step(static_cast<int>(sim.frame() - before));
            // Released before the comparison, so a piece that the release wrongly selected would
            // show in the snapshot.
            release();
            ASSERT_EQ(snapshot(board()), snapshot(sim.board())) << "move " << move;
        }
        // A cleared board's bonus pass draws its conversions alike too.
        if (sim.board().getState() == BoardState::cleared) {
            const long before = sim.frame();
            ASSERT_TRUE(sim.runUntilFinished(60 * 60));
            step(static_cast<int>(sim.frame() - before));
            EXPECT_EQ(snapshot(board()), snapshot(sim.board())) << "the end, after " << move << " moves";
        }
        // The next case puts its own table on the root.
        table->removeFromParent();
    }
}

} // namespace
