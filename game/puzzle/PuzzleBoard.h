#pragma once
/// The play field of one stage as plain data, and the rules that change it:
/// lines and groups, special pieces, removal and score, damage to seals, ice
/// and nets, gravity and refill, the move search with its hint, the shuffle.
///
/// The board keeps a 9 × 9 grid of cells addressed by (i, j): i the column
/// from the left, j the row from the bottom; every per-cell array is indexed
/// by i × 9 + j. Each cell has one piece record for the whole stage (kinds and
/// states move between cells, the records stay), a seal level, a block kind
/// and whether the cell exists at all.
///
/// Nothing here waits or draws. Whatever takes time or shows goes through the
/// `PuzzleBoardView` given at construction, which calls the completions below
/// back when an animation ends. The sprite board and the simulator both drive
/// this one class, so the game and its bot play by the same rules.
///
/// Randomness comes from the engine handed in, through the game's own pair of
/// draws (`randomInt`, `randomReal`), so a board draws as the game does.
///
/// Main thread only.
///
/// Touches arrive as plain operations on cells: the sprite board finds the
/// cell under the finger and measures how far the finger went; the rules of
/// selection, drag and swap live here.
///
/// Usage:
/// \code
/// PuzzleBoard board(view, random);
/// if (!board.initWithStage(stageNumber, table, Staff::readEquipped(*store)))
///     return nullptr;
/// board.update();          // every frame from now on: set-up settles unseen
/// board.beginPlay();       // when the intro ends
/// board.touchBegan(cell);  // the first cell under the finger that claims it
/// board.touchMoved(fingerOffset);
/// board.touchEnded(releasedOnDragPiece);
/// \endcode

#include "engine/base/Point.h"

#include <array>
#include <random>

class PuzzleBoardView;
class StageTable;
struct StageData;
struct Staff;

class PuzzleBoard {
public:
    static constexpr int boardSize = 9;
    static constexpr int cellCount = boardSize * boardSize;
    /// The sheet has gummle0.png ... gummle9.png.
    static constexpr int pieceFrames = 10;

    /// The hint shows once the board has been still for more than this many seconds.
    static constexpr double hintDelay = 5.0;

    /// The board's states; the sprite table gives them by these numbers.
    enum class BoardState { settingUp = 0, playing = 1, rotating = 2, cleared = 3, finished = 4 };
    /// A piece's states.
    enum class PieceState { empty = 0, idle = 1, vanishing = 2, marked = 3, moving = 4 };
    /// A cell's block.
    enum class BlockKind { none = 0, breaking = 1, ice = 2, net = 3 };
    /// The quarter turns: anticlockwise and clockwise on screen.
    enum class Turn { left = 0, right = 1 };
    /// The kind of no piece.
    static constexpr int noKind = -1;

    /// One cell's piece.
    struct Piece {
        int kind = noKind;                    ///< -1 none, 0 ... plain, 10 ... 15 special
        PieceState state = PieceState::empty;
        int group = 0;         ///< group of the latest line scan; -1 the survivor that becomes a special
        double timeStamp = 0;  ///< last creation, fall, move, landing or tap selection
        bool enabled = true;   ///< false: removals and falls happen at once, unseen
        bool selected = false; ///< the board's tap selection
        bool wobbling = false; ///< the hint's wobble runs
        bool operator==(const Piece& other) const;
    };

    /// Everything the board holds, and all a copy of the board needs: the
    /// cells, the values and the touch in progress.
    struct Fields {
        std::array<Piece, cellCount> pieces{};
        std::array<bool, cellCount> cellMask{}; ///< the cell belongs to the stage's shape
        std::array<int, cellCount> seals{};     ///< 0 none, 1 weak, 2 full
        std::array<BlockKind, cellCount> blocks{};
        BoardState state = BoardState::settingUp;
        int score = 0;
        int moves = 1;
        int kindCount = 4;
        int staffType = 1;
        std::array<int, 4> staffParams{};
        double lastFallTime = 0;
        int dragCell = -1;          ///< where the claimed touch began, -1 for none
        int selectedCell = -1;      ///< the tap selection, -1 for none
        bool dragFollowing = false; ///< the drag piece shows off its cell
        bool dragSwapped = false;   ///< the claimed touch's drag tried a swap
        bool dragSwapDone = false;  ///< the claimed touch's swap happened: it makes no other
        bool operator==(const Fields& other) const;
    };

    /// `view` and `random` are not owned and must outlive the board.
    PuzzleBoard(PuzzleBoardView& view, std::mt19937& random);
    PuzzleBoard(const PuzzleBoard&) = delete;
    PuzzleBoard& operator=(const PuzzleBoard&) = delete;

    /// Take every cell, piece and value of `other`, keeping this board's view
    /// and random engine: a simulation can then try a move on a copy.
    void copyStateFrom(const PuzzleBoard& other) { _fields = other._fields; }

    /// The whole board as it stands.
    const Fields& fields() const { return _fields; }

    /// Lay out stage `stageNumber` of `table` with `staff` equipped: moves,
    /// kinds, cells, seals, ice, nets, a random piece per cell and the staff's
    /// starting specials, all disabled and in state 0. False, logged with the
    /// stage and the fault, when the table refuses the stage or the staff
    /// leaves a number of kinds outside 1 ... pieceFrames.
    [[nodiscard]] bool initWithStage(int stageNumber, const StageTable& table, const Staff& staff);

    /// Lay out `stage` as `initWithStage` does (the stage already read).
    [[nodiscard]] bool initWithStageData(int stageNumber, const StageData& stage, const Staff& staff);

    /// State 1, every piece enabled: from now on everything is animated, scored and reported.
    void beginPlay();

    /// \name Play
    /// @{

    /// One frame of the board's state: set-up settles, play resolves, refills,
    /// hints, shuffles and decides the end, a cleared board runs its bonus
    /// pass, a finished one lets its last cascades run out.
    void update();

    /// Nothing vanishing, marked or moving, and no block breaking.
    bool isSettled() const;

    /// Swap the pieces of `a` and `b` when that makes a line, else bounce them
    /// and play a miss voice. True when the swap happened and cost a move.
    /// Nothing at all, and false, outside play or with no move left.
    bool trySwap(int a, int b);

    /// Whether a swap or a turn may start: in play, with a move left.
    bool canSpendMove() const { return _fields.state == BoardState::playing && _fields.moves > 0; }

    /// The one test of a swap: whether exchanging the kinds of the pieces of
    /// `a` and `b` makes a line through either, counted as `checkMatches`
    /// counts it in test mode. Never with a block on either cell or an empty
    /// piece. Nothing changes.
    bool swapMakesLine(int a, int b) const;

    /// Reset every piece (scale 1.0, no selection, no wobble), try the swap
    /// as `trySwap` does and clear the selection: a swap by a drag or a tap.
    /// Nothing at all when no swap may start.
    bool swapByTouch(int a, int b);

    /// A quarter turn, anticlockwise (left) or clockwise (right), costing a
    /// move. Only on a settled board in play with a move left; false, and
    /// nothing spent, otherwise.
    bool rotateLeft();
    bool rotateRight();

    /// The end of a quarter turn: every cell's piece, seal, block and shape go
    /// where the turn took them; play resumes.
    void relayoutAfterRotation(Turn direction);

    /// @}

    /// \name Touches
    /// @{

    /// A touch began on the piece of `cell` (-1 for none). Claimed, and true,
    /// only in play and on a cell without ice or a net.
    bool touchBegan(int cell);

    /// The claimed touch's finger is `fingerOffset` (screen design points,
    /// y up) from where it began. Up to 16 points (|x| + |y|) the piece
    /// follows; from 17 on the piece is swapped toward the finger's main axis.
    /// A swap the board refused is tried again by the next move; once one
    /// happened, the touch moves nothing more.
    void touchMoved(const engine::Point& fingerOffset);

    /// The claimed touch ended, on the piece it began on when
    /// `onDragPiece`: a tap selects it, or swaps it with the selected
    /// neighbour. A piece dragged less than a swap goes back to its cell.
    void touchEnded(bool onDragPiece);

    /// The cell the claimed touch began on, -1 for none.
    int getDragCell() const { return _fields.dragCell; }
    /// The tap-selected cell, -1 for none.
    int getSelectedCell() const { return _fields.selectedCell; }

    /// @}

    /// \name Rules
    /// @{

    /// Find lines of three. Resolve mode (`resolve` true, a and b -1): group
    /// them, make specials of groups of four or more and remove every group
    /// whose members are all idle. Test mode: only lines through piece `a` or
    /// `b` with at least one idle member count, and nothing is grouped. In both
    /// modes the marked pieces are removed afterwards. True when a line was found.
    bool checkMatches(bool resolve, int a, int b);

    /// Remove group `group`, or with -1 the marked pieces; `count` pieces count
    /// for the score, and members of a large group merge toward `specialPosition`.
    void removeGroup(int group, int count, const engine::Point& specialPosition);

    /// A piece on (i, j) was removed: its seal loses a level, or its block
    /// breaks; ice on the four neighbours breaks. Nothing in state 0.
    void damageAt(int i, int j);

    /// Fire the specials on (i, j) and its four neighbours. Nothing in state 0.
    void activateSpecialsAround(int i, int j);

    /// Fire the special of cell `index`: its sound and voice, and every piece
    /// of its area marked. Nothing for a plain, empty or vanishing piece.
    void activateSpecial(int index);

    /// Mark the piece of `index` for removal, unless it has no kind or is
    /// vanishing or marked already.
    void markForRemoval(int index);

    /// Let pieces fall into the empty cells below them and refill from above.
    void dropAndRefill();

    /// Whether a swap could make a line, or the board is still moving or
    /// filling (a hole that ice holds up is not filling). With `showHint`
    /// every possible move wobbles.
    bool findPossibleMove(bool showHint);

    /// New plain kinds until a move exists (ten tries at most), shown at once
    /// in state 0 and as a wave otherwise. When the ten tries find none, the
    /// last kinds stay and the next frame shuffles again.
    void shuffle();

    /// Whether new plain kinds could ever give this board a move: some line of
    /// three and a piece beside it, all with pieces, that could take one kind
    /// while the line's odd member takes another, and neither of the pair to
    /// swap under a block. Specials keep their kinds. The board shuffles only
    /// when this holds: on a shape where no kinds make a move the shuffle's
    /// wave would keep the board busy for ever.
    bool shuffleCanMakeMove() const;

    /// The attack effect and voice, never the same voice twice in a row.
    void playAttackVoice();

    /// A miss voice, never the same one twice in a row.
    void playMissVoice();

    /// @}

    /// \name Piece operations
    /// @{

    /// Start the removal of the piece; a disabled piece is empty at once.
    void vanish(int index, float duration, float before, float after);
    /// Give the piece its kind again after a fall from `start`.
    void fallFrom(int index, const engine::Point& start);
    /// Move the piece from `start` into its cell.
    void moveFrom(int index, const engine::Point& start);
    /// Bounce the piece to `via` and back; nothing while it is moving.
    void bounceVia(int index, const engine::Point& via);
    /// Exchange the kinds of two idle pieces and move each into its cell
    /// from the other's; false, and nothing done, unless both are idle.
    bool swapWith(int a, int b);
    /// Bounce two idle pieces toward each other's cell and back.
    void bounceWith(int a, int b);
    /// The hint wobble; only an idle piece that does not wobble yet.
    void startWobble(int index);
    /// Break the block of `index` when it is not breaking already and
    /// `filter` is none (any block) or its kind. Returns the kind after the call.
    BlockKind breakBlock(int index, BlockKind filter, float duration);
    /// Level 2 becomes 1, 1 becomes 0; returns the new level.
    int damageSeal(int index);
    /// @}

    /// \name Completions, called by the view when an animation ends
    /// @{
    void finishVanish(int index);
    void onLanded(int index);
    void onBounced(int index);
    void finishBreak(int index);
    void shuffleTurned(int index);
    void shuffleShown(int index);
    /// A bonus conversion's removal is reported half-way through its fade.
    void reportBonusRemoval(int index);
    /// @}

    /// \name Cells
    /// @{
    static constexpr int indexOf(int i, int j) { return i * boardSize + j; }
    /// Centre of cell (i, j) in board coordinates: the pieces' base position.
    static engine::Point cellPosition(int i, int j);
    static engine::Point basePosition(int index);

    Piece& piece(int index) { return _fields.pieces[index]; }
    const Piece& piece(int index) const { return _fields.pieces[index]; }
    /// Give the piece `kind` and show it.
    void setPieceKind(int index, int kind);
    bool cellExists(int index) const { return _fields.cellMask[index]; }
    void setCellExists(int index, bool exists);
    int sealLevel(int index) const { return _fields.seals[index]; }
    void setSealLevel(int index, int level);
    BlockKind blockKind(int index) const { return _fields.blocks[index]; }
    /// Set the block's kind and show it at scale 1.0.
    void setBlockKind(int index, BlockKind kind);
    /// @}

    /// \name Board values
    /// @{
    BoardState getState() const { return _fields.state; }
    void setState(BoardState state) { _fields.state = state; }
    int getScore() const { return _fields.score; }
    int getMoves() const { return _fields.moves; }
    void setMoves(int moves) { _fields.moves = moves; }
    int getKindCount() const { return _fields.kindCount; }
    int getStaffType() const { return _fields.staffType; }
    const std::array<int, 4>& getStaffParams() const { return _fields.staffParams; }
    double getLastFallTime() const { return _fields.lastFallTime; }
    /// When the hint is due: the first moment more than `hintDelay` after the last fall.
    bool isHintDue(double now) const { return now > _fields.lastFallTime + hintDelay; }
    /// @}

private:
    struct Line;

    /// The lines of three centred on (i, j): horizontal first, then vertical.
    static int linesCentredAt(int i, int j, Line lines[2]);
    /// A piece with no kind is empty whatever its state says.
    bool isEmpty(int index) const;
    /// The kind the piece of `index` would have with the kinds of `a` and `b`
    /// exchanged (-1 and -1 for none).
    int kindWith(int index, int a, int b) const;
    /// Whether the three are a line, with the kinds of `a` and `b` exchanged.
    bool isLine(const Line& line, int a = -1, int b = -1) const;
    bool touchesPair(const Line& line, int a, int b) const;
    /// Whether a line through `a` or `b` counts in test mode, with their kinds exchanged when `exchanged`.
    bool lineThroughPair(int a, int b, bool exchanged) const;
    void groupLine(const Line& line, int& groups);
    void resolveGroup(int group);
    void removeMarked();
    void removePiece(int index);
    void addScore(int count);
    /// Where the empty cell (i, j) takes its piece from now: the index of the
    /// piece that falls into it, or one of the codes below.
    int fallSource(int i, int j) const;
    static constexpr int nothingToFill = -1; ///< the cell is full, missing or under ice
    static constexpr int heldUp = -2;        ///< ice or a vanishing piece stops the fall
    static constexpr int refillFromTop = -3; ///< nothing above: a new piece comes
    void giveKind(int from, int to);
    /// A piece started falling: the time the hint counts from.
    void noteFall();
    void refill(int i, int j);
    bool findMovesOnLine(const Line& line, bool showHint);
    /// The cells whose piece, swapped into the odd member `odd` of `line`,
    /// would complete it; their count (at most 3).
    static int swapPartners(const Line& line, int odd, int partners[3]);
    bool shuffleCanMakeMoveAt(const Line& line, int odd) const;
    void wobbleMove(const Line& line, int odd, int partner);
    void redrawPlainKinds();
    void startShuffleWave();
    void breakIce(int i, int j);
    template <typename Visit>
    void forEachNeighbour(int i, int j, Visit visit) const;

    int drawInt(int lowest, int highest);
    float drawReal(float lowest, float highest);
    int drawUnlike(int& previous, int highest);
    void placeStartingSpecials(int count);
    template <typename Qualifies>
    int drawCell(Qualifies qualifies);

    void settleFrame(bool showHint);
    void playFrame();
    void bonusPass();
    void convertToBonus(int index);
    void endStage(bool cleared);
    bool hasSeals() const;
    bool anyPieceBusy() const;
    bool rotate(Turn direction);
    void resetPiece(int index);
    void resetAllPieces();
    void selectCell(int cell);
    void putBackDraggedPiece();

    PuzzleBoardView& _view;
    std::mt19937& _random;
    Fields _fields;
};
