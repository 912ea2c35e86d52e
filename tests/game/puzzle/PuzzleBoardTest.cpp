/*
 * Drives a PuzzleBoard by hand and checks both its own state and what it tells a recording view. A
 * typical test lays pieces over a known background, calls one board step such as checkMatches,
 * dropAndRefill or shuffle, and compares the view's lists of removals, scores, falls and sounds.
 * Many changes come in two halves: the step puts a piece into a busy state, and view.finishAll()
 * then ends the animations and lets the board settle it. The view's lists grow during a test, so
 * tables of cases clear them or start the board anew. The first fixture begins with a board in
 * play, the second tests how a stage is laid out.
 */
#include "BoardFixture.h"

#include "game/GameRandom.h"
#include "game/puzzle/PuzzleSpecials.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

using Piece = PuzzleBoard::Piece;

/// The first seed whose engine's first draw in 0 ... `highest` is 0.
std::uint32_t seedDrawingZeroFirst(int highest)
{
    // A new engine is built for each seed, so only its very first draw counts. The loop has no
    // upper bound and ends with the first hit; for 0 ... 8 about one seed in nine will do.
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 probe(seed);
        if (randomInt(probe, 0, highest) == 0)
            return seed;
    }
}

// Adds two questions about the view's records to the shared fixture. Cells are written at(column,
// row), with row 0 at the bottom, and kind 4 is the one the tests lay down to build lines.
class PuzzleBoardTest : public BoardFixture {
protected:
    // The order in which pieces start to wobble does not matter to the tests, so a set is
    // compared. It also hides repeats; a test that cares about those looks at the size of
    // view.wobbles itself.
    std::set<int> wobbled() const { return std::set<int>(view.wobbles.begin(), view.wobbles.end()); }

    bool played(const std::string& name) const
    {
        return std::find(view.sounds.begin(), view.sounds.end(), name) != view.sounds.end();
    }
};

// ---------------------------------------------------------------- lines and groups

TEST_F(PuzzleBoardTest, TheBackgroundHasNoLineAndNoMove)
{
    // The other tests lay their pieces over this background. A line or a move already in it would
    // add removals, points and hints that they do not expect.
    EXPECT_FALSE(board.checkMatches(true, -1, -1));
    EXPECT_FALSE(board.findPossibleMove(false));
    EXPECT_TRUE(view.removed.empty());
}

// Follows one removal through both halves: the check scores, plays its sounds and sets the pieces
// vanishing, and only the end of the animation takes their kinds away.
TEST_F(PuzzleBoardTest, ThreeInARowVanishScoreAndSpeak)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4)}, 4);
    EXPECT_TRUE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(view.removed, (std::vector<int>{at(0, 4), at(1, 4), at(2, 4)}));
    EXPECT_EQ(view.scores, std::vector<int>{40});
    EXPECT_TRUE(view.merges.empty()) << "only groups of four or more merge";
    ASSERT_EQ(view.sounds.size(), 2u);
    EXPECT_EQ(view.sounds[0], "se_magic5.dat");
    // The voice's number is drawn at random, so only the nine letters of its prefix are compared.
    EXPECT_EQ(view.sounds[1].compare(0, 9, "vo_attack"), 0);
    for (int cell : {at(0, 4), at(1, 4), at(2, 4)})
        EXPECT_EQ(board.piece(cell).state, PieceState::vanishing);
    view.finishAll();
    for (int cell : {at(0, 4), at(1, 4), at(2, 4)}) {
        EXPECT_EQ(board.piece(cell).kind, PuzzleBoard::noKind);
        EXPECT_EQ(board.piece(cell).state, PieceState::empty);
        // An emptied piece must be fully opaque again, because the same cell later shows the next
        // kind that falls into it.
        EXPECT_EQ(view.opacity[cell], 255);
    }
}

TEST_F(PuzzleBoardTest, FourThroughTwoOverlappingLinesMakeOneSpecial)
{
    // Columns 0 to 2 and 1 to 3 are both lines of three. They share two pieces and so form one
    // group of four, which scores 54 once instead of 40 twice.
    placeAll({at(0, 4), at(1, 4), at(2, 4), at(3, 4)}, 4);
    board.piece(at(2, 4)).timeStamp = 5.0; // the piece swapped in last
    EXPECT_TRUE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(board.piece(at(2, 4)).kind, 10);
    EXPECT_EQ(board.piece(at(2, 4)).state, PieceState::idle);
    // The survivor has to leave its group. It stays on the board as an idle piece and must not go
    // with a later removal of that group's number.
    EXPECT_EQ(board.piece(at(2, 4)).group, -1);
    EXPECT_EQ(view.shownKind[at(2, 4)], 10);
    EXPECT_EQ(view.removed, (std::vector<int>{at(0, 4), at(1, 4), at(3, 4)}));
    EXPECT_EQ(view.scores, std::vector<int>{54});
    // The three removed pieces glide into the survivor's cell, so there are three merges with one
    // common target.
    ASSERT_EQ(view.mergeTargets.size(), 3u);
    for (const engine::Point& target : view.mergeTargets)
        EXPECT_EQ(target, PuzzleBoard::cellPosition(2, 4));
}

TEST_F(PuzzleBoardTest, TheNewSpecialsOwnCellIsDamaged)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4), at(3, 4)}, 4);
    board.piece(at(2, 4)).timeStamp = 5.0;
    // The survivor is not removed, yet its cell takes the same damage as those of the removed
    // pieces: the seal drops from 2 to 1 and the ice beside it starts to break.
    board.setSealLevel(at(2, 4), 2);
    // Beside the survivor only: no removed member touches it.
    board.setBlockKind(at(2, 5), BlockKind::ice);
    place(at(2, 5), PuzzleBoard::noKind);
    EXPECT_TRUE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(board.piece(at(2, 4)).kind, 10);
    EXPECT_EQ(board.sealLevel(at(2, 4)), 1);
    EXPECT_EQ(board.blockKind(at(2, 5)), BlockKind::breaking);
}

// A row and a column of three share the corner (2, 0) and make one group of five. The staff type
// picks the kind: types 0 and 1 give 11, type 2 gives 13 and type 3 gives 15. The piece with the
// latest stamp survives, and when all stamps are equal it is the first in index order, here (0,
// 0).
TEST_F(PuzzleBoardTest, TheLOfFiveBecomesTheStaffsLargeSpecialAtTheLatestStamp)
{
    const std::vector<int> ell = {at(0, 0), at(1, 0), at(2, 0), at(2, 1), at(2, 2)};
    const struct {
        int staffType;
        int latest;  ///< member with the latest stamp, -1 for a tie of all
        int survivor;
        int kind;
    } cases[] = {
        {1, at(2, 2), at(2, 2), 11},
        {0, at(1, 0), at(1, 0), 11},
        {2, at(2, 1), at(2, 1), 13},
        {3, -1, at(0, 0), 15},
    };
    for (const auto& c : cases) {
        Staff staff;
        staff.type = c.staffType;
        // Starting anew also puts the score back to 0, which is why each case expects 71 and not a
        // running total.
        start(staff);
        placeAll(ell, 4, 1.0);
        if (c.latest >= 0)
            board.piece(c.latest).timeStamp = 2.0;
        view.removed.clear();
        view.scores.clear();
        EXPECT_TRUE(board.checkMatches(true, -1, -1));
        EXPECT_EQ(board.piece(c.survivor).kind, c.kind) << "staff type " << c.staffType;
        EXPECT_EQ(view.removed.size(), 4u) << "staff type " << c.staffType;
        EXPECT_EQ(view.scores, std::vector<int>{71}) << "one group of five";
    }
}

TEST_F(PuzzleBoardTest, ALineJoiningTwoGroupsTakesItsLastMembersGroup)
{
    // Two rows of three, (0, 0)-(2, 0) (group 1) and (0, 2)-(2, 2) (group 2),
    // then the column (2, 0)-(2, 2): its previous member is in group 1, its
    // next in group 2, and the column takes group 2. Groups are not merged,
    // so (0, 0) and (1, 0) stay a group of two and the other five make a special.
    placeAll({at(0, 0), at(1, 0), at(2, 0), at(0, 2), at(1, 2), at(2, 2), at(2, 1)}, 4, 1.0);
    // This makes (0, 2) the newest of the second group, so it becomes the special and is absent
    // from the removed cells below.
    board.piece(at(0, 2)).timeStamp = 2.0;
    EXPECT_TRUE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(view.removed, (std::vector<int>{at(0, 0), at(1, 0), at(1, 2), at(2, 0), at(2, 1), at(2, 2)}));
    EXPECT_EQ(board.piece(at(0, 2)).kind, 11) << "the latest piece of the five";
    // The view is told the running total: the two pieces score 27, the five score 71, and 27 + 71
    // = 98.
    EXPECT_EQ(view.scores, (std::vector<int>{27, 98})) << "two, then five";
}

TEST_F(PuzzleBoardTest, AGroupWaitsForAMemberThatStillFalls)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4)}, 4);
    board.piece(at(1, 4)).state = PieceState::moving;
    // The result says that a line exists, not that something was removed. A caller that takes true
    // for a finished removal would be wrong here.
    EXPECT_TRUE(board.checkMatches(true, -1, -1)) << "the line is found";
    EXPECT_TRUE(view.removed.empty()) << "but waits";
    // Landing does not remove the group by itself; the next check has to find the line again.
    board.onLanded(at(1, 4));
    EXPECT_TRUE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(view.removed.size(), 3u);
}

// While the board is being set up the same check clears lines silently. The survivor keeps its
// plain kind, the others empty without an animation, and neither score nor seals change, so the
// player starts with an untouched stage.
TEST_F(PuzzleBoardTest, BeforePlayAGroupOfFourLeavesAPlainPieceAndNothingElse)
{
    start(Staff(), false);
    placeAll({at(0, 4), at(1, 4), at(2, 4), at(3, 4)}, 4);
    board.setSealLevel(at(1, 4), 2);
    board.piece(at(3, 4)).timeStamp = 3.0;
    EXPECT_TRUE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(board.piece(at(3, 4)).kind, 4) << "no special before play";
    for (int cell : {at(0, 4), at(1, 4), at(2, 4)})
        EXPECT_EQ(board.piece(cell).state, PieceState::empty) << "disabled pieces go at once";
    EXPECT_EQ(board.getScore(), 0);
    EXPECT_EQ(board.sealLevel(at(1, 4)), 2);
    EXPECT_TRUE(view.scores.empty());
    EXPECT_TRUE(view.removed.empty());
    EXPECT_TRUE(view.sounds.empty());
}

// With false as its first argument the check only answers whether a swap of the two given cells
// would count. It must leave no trace, since it may be asked about swaps that are then refused.
TEST_F(PuzzleBoardTest, TestModeSeesOnlyLinesThroughThePairAndGroupsNothing)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4)}, 4);
    EXPECT_FALSE(board.checkMatches(false, at(5, 5), at(6, 5)));
    EXPECT_TRUE(board.checkMatches(false, at(2, 4), at(2, 5)));
    EXPECT_TRUE(view.removed.empty());
    // Group numbers start at 1 in a real check, so 0 shows that none was handed out.
    EXPECT_EQ(board.piece(at(1, 4)).group, 0);
    for (int cell : {at(0, 4), at(1, 4), at(2, 4)})
        board.piece(cell).state = PieceState::moving;
    EXPECT_FALSE(board.checkMatches(false, at(2, 4), at(2, 5))) << "a line of busy pieces does not count";
}

// Three emptied cells in a row have equal kinds, so a plain comparison would call them a line. The
// kind itself must be tested, because the state alone can be misleading, as the idle state set
// here shows.
TEST_F(PuzzleBoardTest, PiecesWithoutAKindNeverMakeALine)
{
    for (int cell : {at(0, 4), at(1, 4), at(2, 4)})
        place(cell, PuzzleBoard::noKind);
    for (int cell : {at(0, 4), at(1, 4), at(2, 4)})
        board.piece(cell).state = PieceState::idle; // a state left over without a kind
    EXPECT_FALSE(board.checkMatches(true, -1, -1));
    board.markForRemoval(at(1, 4));
    EXPECT_EQ(board.piece(at(1, 4)).state, PieceState::idle) << "nothing to mark";
}

// ---------------------------------------------------------------- score

TEST_F(PuzzleBoardTest, ScoreFollowsTheCountAndTheStaffsBonus)
{
    const struct {
        int bonus;
        int count;
        int points;
    } cases[] = {
        {0, 3, 40}, {0, 4, 54}, {0, 5, 71}, {0, 6, 90}, {0, 9, 160}, {0, 12, 250}, {5, 3, 60}, {5, 4, 81},
    };
    for (const auto& c : cases) {
        Staff staff;
        staff.params[Staff::scoreBonus] = c.bonus;
        start(staff);
        // Group -1 stands for the marked pieces. One marked piece is enough for the removal to
        // take place; the points come from the count passed in, so this single piece can score as
        // twelve.
        board.piece(at(4, 4)).state = PieceState::marked;
        board.removeGroup(-1, c.count, engine::Point::ZERO);
        EXPECT_EQ(board.getScore(), c.points) << "bonus " << c.bonus << ", " << c.count << " pieces";
    }
}

TEST_F(PuzzleBoardTest, ScoreAddsUp)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4), at(3, 4)}, 4);
    board.checkMatches(true, -1, -1);
    view.finishAll();
    placeAll({at(0, 6), at(1, 6), at(2, 6)}, 4);
    board.checkMatches(true, -1, -1);
    // 54 for the four and 40 for the three give 94. The view receives the new total, not the
    // points just won.
    EXPECT_EQ(view.scores, (std::vector<int>{54, 94}));
}

TEST_F(PuzzleBoardTest, NothingRemovedScoresNothing)
{
    // The count says 3, but no piece is marked and none belongs to group 7. Points and sounds
    // depend on at least one piece really going.
    board.removeGroup(-1, 3, engine::Point::ZERO);
    board.removeGroup(7, 3, engine::Point::ZERO);
    EXPECT_EQ(board.getScore(), 0);
    EXPECT_TRUE(view.scores.empty());
    EXPECT_TRUE(view.sounds.empty());
}

// ---------------------------------------------------------------- damage

TEST_F(PuzzleBoardTest, AFullSealNeedsTwoRemovals)
{
    board.setSealLevel(at(1, 4), 2);
    const std::vector<int> line = {at(0, 4), at(1, 4), at(2, 4)};
    // The third pass clears a line over a bare cell: the level has to stay at 0 and not drop below
    // it.
    for (int expected : {1, 0, 0}) {
        placeAll(line, 4);
        board.checkMatches(true, -1, -1);
        view.finishAll();
        EXPECT_EQ(board.sealLevel(at(1, 4)), expected);
        EXPECT_EQ(view.shownSeal[at(1, 4)], expected);
    }
}

// The two blocks take damage by different rules. Ice breaks when a piece beside it goes, counting
// the four direct neighbours but not a cell two away. A net breaks only when the piece it covers
// goes.
TEST_F(PuzzleBoardTest, IceBreaksBesideARemovalANetOnlyUnderOne)
{
    const struct {
        const char* what;
        int cell;
        BlockKind block;
        bool breaks;
    } cases[] = {
        {"ice above the line", at(1, 5), BlockKind::ice, true},
        {"ice beside the line's end", at(3, 4), BlockKind::ice, true},
        {"a net above the line", at(1, 5), BlockKind::net, false},
        {"a net on a member", at(1, 4), BlockKind::net, true},
        {"ice two cells away", at(1, 6), BlockKind::ice, false},
    };
    for (const auto& c : cases) {
        start(Staff());
        board.setBlockKind(c.cell, c.block);
        // Ice holds no piece, so the background piece on that cell has to be taken away first.
        if (c.block == BlockKind::ice)
            place(c.cell, PuzzleBoard::noKind);
        placeAll({at(0, 4), at(1, 4), at(2, 4)}, 4);
        board.checkMatches(true, -1, -1);
        EXPECT_EQ(board.blockKind(c.cell), c.breaks ? BlockKind::breaking : c.block) << c.what;
        view.finishAll();
        // A broken block passes through breaking and becomes none only when its animation ends;
        // the view must then show the same as the board.
        EXPECT_EQ(board.blockKind(c.cell), c.breaks ? BlockKind::none : c.block) << c.what;
        EXPECT_EQ(view.shownBlock[c.cell], board.blockKind(c.cell)) << c.what;
    }
}

TEST_F(PuzzleBoardTest, ABreakingBlockIgnoresASecondBreakAndTheFilterIsKept)
{
    board.setBlockKind(at(4, 4), BlockKind::net);
    // The second argument limits the break to one kind of block. A filter of ice leaves the net
    // alone, while none lets whatever is there break.
    EXPECT_EQ(board.breakBlock(at(4, 4), BlockKind::ice, 0.5f), BlockKind::net) << "filtered out";
    EXPECT_EQ(board.breakBlock(at(4, 4), BlockKind::none, 0.5f), BlockKind::breaking);
    EXPECT_EQ(board.breakBlock(at(4, 4), BlockKind::none, 0.5f), BlockKind::breaking);
    view.finishAll();
    EXPECT_EQ(board.blockKind(at(4, 4)), BlockKind::none);
}

// ---------------------------------------------------------------- specials

TEST_F(PuzzleBoardTest, AFiringSpecialReportsItsCellsMarksThemAndTheyGoAsOne)
{
    place(at(4, 4), 10);
    board.setCellExists(at(4, 0), false);
    place(at(4, 0), PuzzleBoard::noKind);
    board.activateSpecial(at(4, 4));
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"se_magic1.dat", "vo_magic1.dat"}));
    ASSERT_EQ(view.specialCells.size(), 8u) << "the missing cell is not reported";
    EXPECT_EQ(view.specialCells[0].position, PuzzleBoard::cellPosition(4, 1));
    EXPECT_EQ(view.specialCells[0].kind, 10);
    for (int j = 1; j < 9; ++j)
        EXPECT_EQ(board.piece(at(4, j)).state, PieceState::marked) << "row " << j;
    // Marked pieces are no line, so the result is false although eight pieces go in this very
    // call.
    EXPECT_FALSE(board.checkMatches(true, -1, -1));
    EXPECT_EQ(view.removed.size(), 8u);
    EXPECT_EQ(view.scores, std::vector<int>{134}) << "eight marked pieces score as eight";
}

// Marking does not set off a chain. The piece of kind 12 stands in the fired column and is removed
// like a plain one; a special fires only through activateSpecial or beside a removed group member.
TEST_F(PuzzleBoardTest, ASpecialMarkedByAnotherGoesWithoutFiring)
{
    place(at(4, 4), 10);
    place(at(4, 6), 12);
    board.activateSpecial(at(4, 4));
    board.checkMatches(true, -1, -1);
    EXPECT_EQ(board.piece(at(4, 6)).state, PieceState::vanishing);
    EXPECT_FALSE(played("se_magic3.dat")) << "the storm never fires";
}

// A vanishing special has had its turn and must not act a second time, whereas one that is still
// falling may fire.
TEST_F(PuzzleBoardTest, EmptyVanishingAndPlainPiecesDoNotFire)
{
    place(at(1, 1), 3);
    place(at(2, 2), 14, PieceState::vanishing);
    place(at(3, 3), PuzzleBoard::noKind);
    for (int cell : {at(1, 1), at(2, 2), at(3, 3)})
        board.activateSpecial(cell);
    EXPECT_TRUE(view.sounds.empty());
    place(at(5, 5), 14, PieceState::moving);
    board.activateSpecial(at(5, 5));
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"se_magic2.dat", "vo_magic0.dat"})) << "a moving one fires";
}

// The special at (1, 5) touches the line's middle piece. It fires while the line is being removed,
// and the row it marks goes in the same check, as (5, 5) shows.
TEST_F(PuzzleBoardTest, ARemovedMemberFiresTheSpecialsBesideIt)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4)}, 4);
    place(at(1, 5), 12);
    board.checkMatches(true, -1, -1);
    EXPECT_TRUE(played("se_magic3.dat"));
    EXPECT_EQ(board.piece(at(5, 5)).state, PieceState::vanishing) << "the storm's row went with the marks";
}

// The order matters here: the neighbour fires first and marks the survivor, the survivor then
// becomes kind 10, and the marks are removed last. The new special is therefore lost at once,
// without firing.
TEST_F(PuzzleBoardTest, AGroupOfFourFiresTheSpecialsAroundItsSurvivorFirst)
{
    placeAll({at(0, 4), at(1, 4), at(2, 4), at(3, 4)}, 4);
    board.piece(at(3, 4)).timeStamp = 9.0;
    place(at(4, 4), 14);
    board.checkMatches(true, -1, -1);
    EXPECT_TRUE(played("se_magic2.dat"));
    // The fire's area holds the survivor: it is made a special and then goes with the marks.
    EXPECT_EQ(board.piece(at(3, 4)).kind, 10);
    EXPECT_EQ(board.piece(at(3, 4)).state, PieceState::vanishing);
}

// ---------------------------------------------------------------- gravity and refill

TEST_F(PuzzleBoardTest, AnEmptyColumnRefillsFromAboveItsHighestPiece)
{
    for (int j = 0; j < 9; ++j)
        place(at(4, j), PuzzleBoard::noKind);
    board.dropAndRefill();
    ASSERT_EQ(view.falls.size(), 9u);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(view.falls[j].index, at(4, j));
        EXPECT_EQ(view.falls[j].start, engine::Point(0, 160.0f + 32.0f * j)) << "row " << j;
        EXPECT_EQ(board.piece(at(4, j)).state, PieceState::moving);
        // The fixture's stage has five kinds, so a refill may draw only 0 to 4 and no special.
        EXPECT_GE(board.piece(at(4, j)).kind, 0);
        EXPECT_LT(board.piece(at(4, j)).kind, 5);
    }
    EXPECT_FLOAT_EQ(view.falls[0].duration, 0.9f) << "160 down to -128";
    EXPECT_EQ(board.getLastFallTime(), view.clock);
    view.finishAll();
    EXPECT_EQ(board.piece(at(4, 8)).state, PieceState::idle);
}

TEST_F(PuzzleBoardTest, ARefillStartsAboveTheHighestPieceCutToAWholePoint)
{
    // The top cell's piece was left where it showed, above every other piece of the column.
    const struct {
        float shownAt;
        float start;
    } cases[] = {{100.6f, 132}, {99.9f, 131}, {100, 132}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shown at " << c.shownAt);
        // Calling the fixture's set-up again gives each case an unused board inside one test.
        SetUp();
        view.falls.clear();
        place(at(4, 8), PuzzleBoard::noKind);
        view.positions[at(4, 8)] = engine::Point(0, c.shownAt);
        board.dropAndRefill();
        ASSERT_EQ(view.falls.size(), 1u);
        EXPECT_EQ(view.falls[0].index, at(4, 8));
        // The start is 32 above the height shown, without its fraction: 100.6 + 32 = 132.6 becomes
        // 132 and 99.9 + 32 = 131.9 becomes 131.
        EXPECT_EQ(view.falls[0].start, engine::Point(0, c.start));
    }
}

TEST_F(PuzzleBoardTest, APieceFallsFromWhereItIsShown)
{
    const int kind = board.piece(at(2, 3)).kind;
    place(at(2, 2), PuzzleBoard::noKind);
    view.positions[at(2, 3)] = engine::Point(-60, -32);
    board.dropAndRefill();
    EXPECT_EQ(board.piece(at(2, 2)).kind, kind);
    ASSERT_FALSE(view.falls.empty());
    EXPECT_EQ(view.falls[0].start, engine::Point(-60, -32));
    EXPECT_FLOAT_EQ(view.falls[0].duration, 0.1f) << "one cell";
}

// A missing cell is passed over, so the piece comes from (4, 2) and takes 0.2 seconds for two
// cells. A net stops a swap but not a fall: its own piece drops out, a new one comes in, and the
// net stays.
TEST_F(PuzzleBoardTest, PiecesFallThroughMissingCellsAndOutOfNets)
{
    const struct {
        const char* what;
        BlockKind block; ///< on (4, 1), which holds a piece
        bool exists;
        float seconds; ///< of the fall into (4, 0)
    } cases[] = {
        {"a missing cell", BlockKind::none, false, 0.2f},
        {"a net", BlockKind::net, true, 0.1f},
    };
    for (const auto& c : cases) {
        start(Staff());
        place(at(4, 0), PuzzleBoard::noKind);
        board.setBlockKind(at(4, 1), c.block);
        board.setCellExists(at(4, 1), c.exists);
        if (!c.exists)
            place(at(4, 1), PuzzleBoard::noKind);
        const int giver = c.exists ? at(4, 1) : at(4, 2);
        const int kind = board.piece(giver).kind;
        view.falls.clear();
        board.dropAndRefill();
        EXPECT_EQ(board.piece(at(4, 0)).kind, kind) << c.what;
        ASSERT_FALSE(view.falls.empty()) << c.what;
        EXPECT_EQ(view.falls[0].start, PuzzleBoard::basePosition(giver)) << c.what;
        EXPECT_FLOAT_EQ(view.falls[0].duration, c.seconds) << c.what;
        EXPECT_EQ(board.piece(at(4, 1)).kind != PuzzleBoard::noKind, c.exists) << c.what << ": refilled if it exists";
        EXPECT_EQ(board.blockKind(at(4, 1)), c.block) << c.what;
    }
}

// The end of the break does not pull the piece down; a second dropAndRefill after it is needed.
// Until then the fading ice keeps the cell closed, though it holds no piece.
TEST_F(PuzzleBoardTest, ACellWhoseBlockStillBreaksFillsOnlyOnceItIsGone)
{
    place(at(4, 0), PuzzleBoard::noKind);
    board.setBlockKind(at(4, 0), BlockKind::ice);
    const int above = board.piece(at(4, 1)).kind;
    ASSERT_EQ(board.breakBlock(at(4, 0), BlockKind::none, 0.5f), BlockKind::breaking);
    board.dropAndRefill();
    EXPECT_EQ(board.piece(at(4, 0)).kind, PuzzleBoard::noKind) << "the ice still fades";
    EXPECT_TRUE(view.falls.empty());
    view.finishAll();
    board.dropAndRefill();
    EXPECT_EQ(board.piece(at(4, 0)).kind, above);
}

// In play the ice at (4, 1) closes off the cell below it, so (4, 0) stays empty. Before play the
// piece of (4, 2) passes the ice and fills it, which leaves no hole at the start.
TEST_F(PuzzleBoardTest, IceHoldsUpTheFallInPlayButNotBeforePlay)
{
    for (bool inPlay : {true, false}) {
        start(Staff(), inPlay);
        place(at(4, 0), PuzzleBoard::noKind);
        place(at(4, 1), PuzzleBoard::noKind);
        board.setBlockKind(at(4, 1), BlockKind::ice);
        const int above = board.piece(at(4, 2)).kind;
        board.dropAndRefill();
        if (inPlay)
            EXPECT_EQ(board.piece(at(4, 0)).kind, PuzzleBoard::noKind) << "waits for the ice";
        else
            EXPECT_EQ(board.piece(at(4, 0)).kind, above) << "falls past the ice";
        EXPECT_EQ(board.piece(at(4, 1)).kind, PuzzleBoard::noKind) << "ice holds no piece";
    }
}

// The pieces of row 4 drop into row 3, and the ice in row 5 lets nothing follow them. The three
// givers must end up truly empty, without a state left from before.
TEST_F(PuzzleBoardTest, GiversUnderARowOfIceBecomeEmptyAndFormNoLine)
{
    for (int i = 0; i < 3; ++i) {
        place(at(i, 3), PuzzleBoard::noKind);
        place(at(i, 5), PuzzleBoard::noKind);
        board.setBlockKind(at(i, 5), BlockKind::ice);
    }
    board.piece(at(1, 4)).state = PieceState::moving; // still falling when it gives its kind
    board.dropAndRefill();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(board.piece(at(i, 4)).kind, PuzzleBoard::noKind);
        EXPECT_EQ(board.piece(at(i, 4)).state, PieceState::empty) << "column " << i;
    }
    // If the old fall ran on, its landing would still reach a cell that no longer has a piece.
    EXPECT_NE(std::find(view.stops.begin(), view.stops.end(), at(1, 4)), view.stops.end())
        << "the giver's own fall was stopped";
    view.finishAll();
    EXPECT_FALSE(board.checkMatches(true, -1, -1));
    EXPECT_TRUE(view.scores.empty());
}

// The next refill measures from the highest piece shown in the column, hidden ones included. A
// giver left at 200 would make new pieces start at 232 instead of 128 + 32 = 160.
TEST_F(PuzzleBoardTest, AGiverStoppedMidFallRestsOnItsCellSoTheNextRefillStacksRight)
{
    place(at(4, 0), PuzzleBoard::noKind);
    // Still falling from above the board when the cell below empties.
    board.piece(at(4, 1)).state = PieceState::moving;
    view.positions[at(4, 1)] = engine::Point(0, 200);
    // Without this the piece above would drop into (4, 1) at once, and there would be no empty
    // giver to look at.
    board.piece(at(4, 2)).state = PieceState::vanishing; // holds the giver's cell empty
    board.dropAndRefill();
    EXPECT_EQ(view.falls.front().start, engine::Point(0, 200)) << "the kind goes on from where it was";
    EXPECT_EQ(board.piece(at(4, 1)).kind, PuzzleBoard::noKind);
    EXPECT_EQ(view.positions[at(4, 1)], PuzzleBoard::basePosition(at(4, 1))) << "the hidden giver is back on its cell";
    view.finishAll();
    place(at(4, 8), PuzzleBoard::noKind);
    view.falls.clear();
    board.dropAndRefill();
    ASSERT_EQ(view.falls.size(), 1u);
    EXPECT_EQ(view.falls[0].start, engine::Point(0, 160)) << "32 above the column's top piece";
}

// The cell of a vanishing piece is not yet free. Nothing may pass through it, so the hole below it
// waits for the end of the animation.
TEST_F(PuzzleBoardTest, AVanishingPieceHoldsUpTheFallAboveIt)
{
    place(at(6, 0), PuzzleBoard::noKind);
    board.piece(at(6, 1)).state = PieceState::vanishing;
    board.dropAndRefill();
    EXPECT_EQ(board.piece(at(6, 0)).kind, PuzzleBoard::noKind);
}

// Before play there are no animations to wait for, so a piece has to be idle as soon as the call
// returns.
TEST_F(PuzzleBoardTest, DisabledPiecesFallAtOnce)
{
    start(Staff(), false);
    place(at(4, 0), PuzzleBoard::noKind);
    board.dropAndRefill();
    EXPECT_TRUE(view.falls.empty());
    EXPECT_EQ(board.piece(at(4, 0)).state, PieceState::idle);
    EXPECT_EQ(board.piece(at(4, 8)).state, PieceState::idle) << "the refill too";
}

// ---------------------------------------------------------------- move search, hint and shuffle

TEST_F(PuzzleBoardTest, TheHintWobblesEveryMove)
{
    placeAll({at(0, 0), at(1, 0), at(2, 1)}, 4);
    placeAll({at(6, 8), at(7, 8), at(8, 7)}, 4);
    EXPECT_TRUE(board.findPossibleMove(false));
    EXPECT_TRUE(view.wobbles.empty()) << "no hint asked";
    EXPECT_TRUE(board.findPossibleMove(true));
    EXPECT_EQ(wobbled(), (std::set<int>{at(0, 0), at(1, 0), at(2, 1), at(6, 8), at(7, 8), at(8, 7)}));
    const size_t started = view.wobbles.size();
    board.findPossibleMove(true);
    EXPECT_EQ(view.wobbles.size(), started) << "a wobbling piece is not started again";
}

// Each case has two pieces of a line in place and a partner one swap away from the odd cell. For
// the first, (5, 3) changes places with (5, 4) and completes (3, 4) to (5, 4). A net forbids the
// swap when it covers either of the two cells that change places.
TEST_F(PuzzleBoardTest, TheMoveSearchSeesEachPattern)
{
    const struct {
        const char* what;
        std::vector<int> fours;
        int net; ///< the cell under a net, -1 for none
    } cases[] = {
        {"odd one last, partner below", {at(3, 4), at(4, 4), at(5, 3)}, -1},
        {"odd one first, partner beyond", {at(2, 4), at(4, 4), at(5, 4)}, -1},
        {"odd one in the middle, partner above", {at(3, 4), at(4, 5), at(5, 4)}, -1},
        {"vertical, partner to the right", {at(4, 3), at(4, 4), at(5, 5)}, -1},
        {"vertical, partner beyond", {at(4, 2), at(4, 4), at(4, 5)}, -1},
        {"a net on the partner", {at(3, 4), at(4, 4), at(5, 3)}, at(5, 3)},
        {"a net on the odd one", {at(3, 4), at(4, 4), at(5, 3)}, at(5, 4)},
        {"a net on a member of the pair", {at(3, 4), at(4, 4), at(5, 3)}, at(4, 4)},
    };
    for (const auto& c : cases) {
        start(Staff());
        placeAll(c.fours, 4);
        if (c.net >= 0)
            board.setBlockKind(c.net, BlockKind::net);
        // A net on a line member that stays put does not stop the swap.
        const bool expected = c.net < 0 || c.net == at(4, 4);
        EXPECT_EQ(board.findPossibleMove(false), expected) << c.what;
    }
}

// While pieces move or a hole is about to fill, the answer is not known yet. Saying yes keeps the
// board from shuffling too early. Ice is no such hole, as nothing will fall into it.
TEST_F(PuzzleBoardTest, AMovingOrFillingBoardCountsAsHavingAMove)
{
    board.piece(at(7, 7)).state = PieceState::moving;
    EXPECT_TRUE(board.findPossibleMove(false));
    start(Staff());
    place(at(7, 7), PuzzleBoard::noKind);
    EXPECT_TRUE(board.findPossibleMove(false));
    board.setBlockKind(at(7, 7), BlockKind::ice);
    EXPECT_FALSE(board.findPossibleMove(false)) << "ice stays empty";
}

// If any empty cell counted as filling, this hole would make the search say yes until the ice
// broke. The board would then never shuffle, and a hint would have no real move to show.
TEST_F(PuzzleBoardTest, AHoleHeldUnderIceLetsTheShuffleAndTheHintWork)
{
    // The first cell in index order: a hole that only the ice's break can fill.
    const auto holdAHole = [this] {
        place(at(0, 0), PuzzleBoard::noKind);
        place(at(0, 1), PuzzleBoard::noKind);
        board.setBlockKind(at(0, 1), BlockKind::ice);
        board.setSealLevel(at(8, 8), 2);
    };
    holdAHole();
    EXPECT_FALSE(board.findPossibleMove(false)) << "the hole is not filling";
    board.update();
    EXPECT_EQ(view.shuffles, 1) << "a board without a move shuffles, hole or not";

    start(Staff());
    holdAHole();
    placeAll({at(5, 5), at(6, 5), at(7, 4)}, 4);
    EXPECT_TRUE(board.findPossibleMove(true));
    EXPECT_EQ(wobbled(), (std::set<int>{at(5, 5), at(6, 5), at(7, 4)}));
}

TEST_F(PuzzleBoardTest, AShuffleInPlayFindsAMoveAndShowsItAsAWave)
{
    place(at(4, 4), 11);
    board.shuffle();
    EXPECT_EQ(view.shuffles, 1);
    EXPECT_EQ(board.piece(at(4, 4)).kind, 11) << "specials keep their kind";
    // 81 is 9 * 9, the whole board.
    EXPECT_EQ(view.waves.size(), 81u) << "specials take part in the wave";
    EXPECT_EQ(board.piece(at(0, 0)).state, PieceState::vanishing);
    // The search says yes here only because the pieces are busy. The real answer comes after
    // finishAll(), once the new kinds are shown.
    EXPECT_TRUE(board.findPossibleMove(false)) << "still moving";
    view.finishAll();
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        EXPECT_EQ(board.piece(index).state, PieceState::idle);
        EXPECT_EQ(view.shownKind[index], board.piece(index).kind);
    }
    EXPECT_TRUE(board.findPossibleMove(false));
}

TEST_F(PuzzleBoardTest, TheShuffleWaveRunsFromTheBottomLeftCorner)
{
    board.shuffle();
    ASSERT_EQ(view.waves.size(), 81u);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            SCOPED_TRACE(testing::Message() << "cell (" << i << ", " << j << ")");
            EXPECT_FLOAT_EQ(view.waveDelays[at(i, j)].first, (i + j) * 0.05f);
            EXPECT_FLOAT_EQ(view.waveDelays[at(i, j)].second, (16 - i - j) * 0.05f);
        }
}

TEST_F(PuzzleBoardTest, BeforePlayAShuffleShowsTheKindsAtOnce)
{
    start(Staff(), false);
    board.shuffle();
    EXPECT_EQ(view.shuffles, 0);
    EXPECT_TRUE(view.waves.empty());
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        EXPECT_EQ(view.shownKind[index], board.piece(index).kind);
}

TEST_F(PuzzleBoardTest, TenFailedShufflesKeepTheLastKinds)
{
    // Lone cells can never line up, so every try fails. From seed 42 the
    // ninth try draws 2 0 3 3 0 1, the tenth 2 4 2 2 0 4, the eleventh 3 3 0 2 0 0.
    const std::vector<int> cells = {at(0, 0), at(0, 8), at(2, 6), at(4, 4), at(8, 0), at(8, 8)};
    // Six draws make one try, in the order of these cells. The expected kinds depend on that order
    // and on each draw taken from the engine, so a change to either calls for new figures.
    keepOnly(cells);
    random.seed(42);
    board.shuffle();
    std::vector<int> kinds;
    for (int cell : cells)
        kinds.push_back(board.piece(cell).kind);
    EXPECT_EQ(kinds, (std::vector<int>{2, 4, 2, 2, 0, 4})) << "the tenth try's kinds";
    view.finishAll();
    // A shuffle may therefore end without a move, and callers must not count on one.
    EXPECT_FALSE(board.findPossibleMove(false));
}

// ---------------------------------------------------------------- voices

TEST_F(PuzzleBoardTest, VoicesNeverRepeatTheirLastNumber)
{
    const struct {
        const char* prefix;
        void (PuzzleBoard::*play)();
        int numbers;
    } cases[] = {
        {"vo_attack", &PuzzleBoard::playAttackVoice, 9},
        {"vo_miss", &PuzzleBoard::playMissVoice, 4},
    };
    for (const auto& c : cases) {
        view.sounds.clear();
        for (int k = 0; k < 1000; ++k)
            (board.*c.play)();
        std::vector<std::string> voices;
        std::set<std::string> distinct;
        for (const std::string& sound : view.sounds)
            if (sound.compare(0, std::strlen(c.prefix), c.prefix) == 0) {
                voices.push_back(sound);
                distinct.insert(sound);
            }
        ASSERT_EQ(voices.size(), 1000u) << c.prefix;
        for (size_t k = 1; k < voices.size(); ++k)
            ASSERT_NE(voices[k], voices[k - 1]) << c.prefix << " call " << k;
        EXPECT_EQ(static_cast<int>(distinct.size()), c.numbers) << c.prefix;
    }
}

// Run only as the child of the next test: in a fresh process no voice has played yet.
TEST_F(PuzzleBoardTest, DISABLED_TheFirstVoicesOfTheProcessDrawZero)
{
    const struct {
        void (PuzzleBoard::*play)();
        int highest;
        const char* played;
    } cases[] = {
        {&PuzzleBoard::playAttackVoice, 8, "vo_attack1.dat"},
        {&PuzzleBoard::playMissVoice, 3, "vo_miss1.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        // The seed makes the next draw 0. The miss voice also has to become 1 although an attack
        // voice 1 was just played: with one shared memory 0 would be no repeat and would be played
        // as it is.
        random.seed(seedDrawingZeroFirst(c.highest));
        view.sounds.clear();
        (board.*c.play)();
        EXPECT_EQ(view.sounds.back(), c.played) << "0 is taken as the number before, so it becomes 1";
    }
}

// The last number outlives the board, so a new fixture is not enough to forget it. The test runs
// its own executable again, through the Linux link to the running program, and lets that child
// play the first voices.
TEST_F(PuzzleBoardTest, TheVoicesRememberZeroAsTheNumberBeforeTheFirst)
{
    testing_support::TempFolder folder;
    testing_support::ChildProcess child(
        "/proc/self/exe",
        {"--gtest_also_run_disabled_tests", "--gtest_filter=PuzzleBoardTest.DISABLED_TheFirstVoicesOfTheProcessDrawZero"},
        {}, folder.file("child.log"));
    const int code = child.wait(60);
    const std::string output = folder.read("child.log");
    EXPECT_EQ(code, 0) << output;
    // The exit code is not enough: a filter that matches no test can end with 0 as well, for
    // instance after the other test is renamed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << "the child ran its test";
}

// ---------------------------------------------------------------- piece operations

TEST_F(PuzzleBoardTest, ABounceWhileMovingDoesNothing)
{
    board.moveFrom(at(3, 3), PuzzleBoard::cellPosition(4, 3));
    EXPECT_EQ(board.piece(at(3, 3)).state, PieceState::moving);
    EXPECT_EQ(board.piece(at(3, 3)).timeStamp, view.clock);
    const size_t stops = view.stops.size();
    board.bounceVia(at(3, 3), PuzzleBoard::cellPosition(3, 4));
    EXPECT_EQ(view.stops.size(), stops) << "the move goes on";
    view.finishAll();
    EXPECT_EQ(board.piece(at(3, 3)).state, PieceState::idle) << "landed from the move";
    board.bounceVia(at(3, 3), PuzzleBoard::cellPosition(3, 4));
    EXPECT_EQ(board.piece(at(3, 3)).state, PieceState::moving);
    view.finishAll();
    EXPECT_EQ(board.piece(at(3, 3)).state, PieceState::idle);
}

// ---------------------------------------------------------------- set-up

class PuzzleBoardSetUpTest : public ::testing::Test {
protected:
    using BoardState = PuzzleBoard::BoardState;
    using PieceState = PuzzleBoard::PieceState;
    using BlockKind = PuzzleBoard::BlockKind;

    // A stage of 20 moves and six kinds in which every cell exists. The seal at the centre is the
    // one cell that is not plain.
    static StageData plainStage()
    {
        StageData stage;
        stage.moves = 20;
        stage.kinds = 6;
        stage.codes.fill(StageRules::plainCell);
        stage.codes[PuzzleBoard::indexOf(4, 4)] = StageRules::sealCell;
        return stage;
    }

    // Lays the stage out but does not begin play, so the tests see the board while its pieces are
    // still disabled. The result is false for a stage the board refuses.
    bool layOut(const StageData& stage, const Staff& staff)
    {
        view.attach(board);
        return board.initWithStageData(0, stage, staff);
    }

    int countKind(int kind) const
    {
        int count = 0;
        for (int index = 0; index < PuzzleBoard::cellCount; ++index)
            count += board.piece(index).kind == kind ? 1 : 0;
        return count;
    }

    // The board is built from the other two, and members are created in the order of their
    // declaration, so it has to stay last.
    RecordingBoardView view;
    std::mt19937 random{7};
    PuzzleBoard board{view, random};
};

TEST_F(PuzzleBoardSetUpTest, TheStaffAddsMovesAndTakesKinds)
{
    Staff staff;
    staff.params[Staff::extraMoves] = 3;
    staff.params[Staff::fewerKinds] = 1;
    ASSERT_TRUE(layOut(plainStage(), staff));
    // 20 moves and 3 extra make 23, and 6 kinds less 1 leave 5. All five must turn up on the board
    // and the sixth must not.
    EXPECT_EQ(board.getMoves(), 23);
    EXPECT_EQ(board.getKindCount(), 5);
    std::set<int> kinds;
    for (int index = 0; index < PuzzleBoard::cellCount; ++index) {
        const PuzzleBoard::Piece& p = board.piece(index);
        kinds.insert(p.kind);
        EXPECT_EQ(p.state, PieceState::idle);
        EXPECT_FALSE(p.enabled) << "nothing animates before play";
        EXPECT_EQ(view.shownKind[index], p.kind);
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(board.getState(), BoardState::settingUp);
    board.beginPlay();
    EXPECT_EQ(board.getState(), BoardState::playing);
    EXPECT_TRUE(board.piece(0).enabled);
}

// A missing cell and an iced one both start without a piece, but the iced one is shown and can be
// filled later. A net lies over a piece, and a seal starts at level 2.
TEST_F(PuzzleBoardSetUpTest, CellCodesMakeCellsSealsIceAndNets)
{
    StageData stage = plainStage();
    const int missing = PuzzleBoard::indexOf(0, 0), ice = PuzzleBoard::indexOf(1, 0),
              net = PuzzleBoard::indexOf(2, 0), seal = PuzzleBoard::indexOf(4, 4);
    stage.codes[missing] = StageRules::noCell;
    stage.codes[ice] = StageRules::iceCell;
    stage.codes[net] = StageRules::netCell;
    ASSERT_TRUE(layOut(stage, Staff()));
    EXPECT_FALSE(board.cellExists(missing));
    EXPECT_FALSE(view.shownCell[missing]);
    EXPECT_TRUE(view.shownCell[ice]);
    for (int empty : {missing, ice}) {
        EXPECT_EQ(board.piece(empty).kind, PuzzleBoard::noKind);
        EXPECT_EQ(board.piece(empty).state, PieceState::empty);
        EXPECT_EQ(view.shownKind[empty], PuzzleBoard::noKind);
    }
    EXPECT_EQ(view.shownBlock[ice], BlockKind::ice);
    EXPECT_EQ(view.shownBlock[net], BlockKind::net);
    EXPECT_GE(board.piece(net).kind, 0) << "a net keeps its piece";
    EXPECT_EQ(board.sealLevel(seal), 2);
    EXPECT_EQ(view.shownSeal[seal], 2);
    EXPECT_EQ(view.shownSeal[net], 0);
}

TEST_F(PuzzleBoardSetUpTest, StartingSpecialsFollowTheStaffType)
{
    const struct {
        int type;
        int kind;
    } cases[] = {{0, 10}, {1, 10}, {2, 12}, {3, 14}};
    // The same board is laid out again for each type. Types 0 and 1 both give kind 10, so a count
    // of 2 in the second pass also shows that the specials of the first are gone.
    for (const auto& c : cases) {
        Staff staff;
        staff.type = c.type;
        staff.params[Staff::startingSpecials] = 2;
        ASSERT_TRUE(layOut(plainStage(), staff));
        EXPECT_EQ(countKind(c.kind), 2) << "type " << c.type;
    }
}

// Four specials are asked for, but only (3, 3) can hold a piece, and once it is a special it no
// longer qualifies. The search has to give up instead of looking for a second one forever.
TEST_F(PuzzleBoardSetUpTest, StartingSpecialsStopWhenNoPieceQualifies)
{
    StageData stage = plainStage();
    stage.codes.fill(StageRules::noCell);
    stage.codes[PuzzleBoard::indexOf(3, 3)] = StageRules::plainCell;
    Staff staff;
    staff.params[Staff::startingSpecials] = 4;
    ASSERT_TRUE(layOut(stage, staff));
    EXPECT_EQ(board.piece(PuzzleBoard::indexOf(3, 3)).kind, 10) << "the one piece, once";
}

// The layout may draw only from the engine passed in. Any other source of chance would make two
// boards with seed 7 differ.
TEST_F(PuzzleBoardSetUpTest, OneSeedOneBoard)
{
    ASSERT_TRUE(layOut(plainStage(), Staff()));
    RecordingBoardView otherView;
    std::mt19937 otherRandom{7};
    PuzzleBoard other(otherView, otherRandom);
    ASSERT_TRUE(other.initWithStageData(0, plainStage(), Staff()));
    for (int index = 0; index < PuzzleBoard::cellCount; ++index)
        EXPECT_EQ(board.piece(index).kind, other.piece(index).kind);
}

// The limit applies to the kinds left after the staff's share, which must be 1 to 10. Thus 11 - 1
// = 10 is accepted, while 11 - 0 and 1 - 1 = 0 are refused.
TEST_F(PuzzleBoardSetUpTest, KindsLeftByTheStaffMustFitTheFrames)
{
    const struct {
        int num;
        int fewer;
        bool accepted;
    } cases[] = {{1, 1, false}, {2, 1, true}, {10, 0, true}, {11, 0, false}, {11, 1, true}};
    for (const auto& c : cases) {
        StageData stage = plainStage();
        stage.kinds = c.num;
        Staff staff;
        staff.params[Staff::fewerKinds] = c.fewer;
        EXPECT_EQ(layOut(stage, staff), c.accepted) << "num " << c.num << " - " << c.fewer;
    }
}

} // namespace
