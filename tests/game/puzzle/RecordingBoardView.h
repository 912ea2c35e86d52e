#pragma once
/// A board view for the rules tests: it records what the board shows, plays
/// and reports, keeps each piece's shown position, and holds every animation
/// until the test lets time pass with `finishAll`, or one frame with `nextFrame`.

#include "game/puzzle/PuzzleBoard.h"
#include "game/puzzle/PuzzleBoardView.h"

#include <array>
#include <string>
#include <vector>

class RecordingBoardView : public PuzzleBoardView {
public:
    struct Fall {
        int index;
        engine::Point start;
        float duration;
    };
    struct Cell {
        int kind;
        engine::Point position;
    };
    /// The waits of a piece's shuffle wave, before and after each half's fade.
    struct WaveDelays {
        float first;
        float second;
    };

    RecordingBoardView();

    /// The board whose completions run when animations end.
    void attach(PuzzleBoard& board) { _board = &board; }

    /// Run every animation to its end, and those that the ends start, in the
    /// order they were started. Pieces end on their cells.
    void finishAll();

    /// End the animations started so far (not those that their ends start),
    /// then run one board update: a frame in which everything started before
    /// has had time to finish.
    void nextFrame();

    /// Whether the piece of `index` has an animation that has not ended.
    bool isAnimating(int index) const;

    double now() override { return clock; }
    engine::Point piecePosition(int index) override { return positions[index]; }
    void stopPiece(int index) override;
    void showPiece(int index, int kind) override { shownKind[index] = kind; }
    void setPieceOpacity(int index, std::uint8_t value) override { opacity[index] = value; }
    void setPieceScale(int index, float value) override { scale[index] = value; }
    void dragPiece(int index, const engine::Point& fingerOffset) override;
    void restPiece(int index) override { positions[index] = PuzzleBoard::basePosition(index); }
    void runVanish(int index, float duration, float before, float after) override;
    void runFall(int index, const engine::Point& start, float duration) override;
    void runMove(int index, const engine::Point& start) override;
    void runBounce(int index, const engine::Point& via) override;
    void runWobble(int index, const std::array<engine::Point, 4>& points) override;
    void runShuffleWave(int index, float firstDelay, float secondDelay) override;
    void runBonusRemovalReport(int index, float delay) override;
    void runTurn(PuzzleBoard::Turn direction) override;
    void showSeal(int index, int level) override { shownSeal[index] = level; }
    void showBlock(int index, PuzzleBoard::BlockKind kind) override { shownBlock[index] = kind; }
    void runBlockBreak(int index, float duration) override;
    void showCell(int index, bool exists) override { shownCell[index] = exists; }
    void playSe(const std::string& name) override { sounds.push_back(name); }
    void playVoice(const std::string& name) override { sounds.push_back(name); }
    void scoreChanged(int score) override { scores.push_back(score); }
    void pieceRemoved(int index, const engine::Point&) override { removed.push_back(index); }
    void specialMerged(const engine::Point& piece, const engine::Point& special) override;
    void specialCell(int kind, const engine::Point& cell) override { specialCells.push_back({kind, cell}); }
    void shuffleStarted() override { ++shuffles; }
    void movesChanged(int moves) override { movesReported.push_back(moves); }
    void bonusPiece(int index, const engine::Point&) override { bonusPieces.push_back(index); }
    void gameEnded(bool cleared) override { ends.push_back(cleared); }

    double clock = 100.0;
    std::array<engine::Point, PuzzleBoard::cellCount> positions;
    std::array<int, PuzzleBoard::cellCount> shownKind;
    std::array<int, PuzzleBoard::cellCount> shownSeal;
    std::array<PuzzleBoard::BlockKind, PuzzleBoard::cellCount> shownBlock;
    std::array<bool, PuzzleBoard::cellCount> shownCell;
    std::array<int, PuzzleBoard::cellCount> opacity;
    std::array<float, PuzzleBoard::cellCount> scale;
    std::vector<std::string> sounds;     ///< effects and voices in the order played
    std::vector<int> scores;
    std::vector<int> removed;            ///< pieces reported as removed
    std::vector<engine::Point> merges;   ///< the merging pieces' positions
    std::vector<engine::Point> mergeTargets;
    std::vector<Cell> specialCells;
    std::vector<Fall> falls;
    std::vector<int> wobbles;            ///< pieces that started wobbling
    std::vector<int> waves;              ///< pieces that started the shuffle wave
    std::array<WaveDelays, PuzzleBoard::cellCount> waveDelays{}; ///< of each piece's latest wave
    std::vector<int> vanishes;           ///< pieces that started vanishing
    std::vector<int> stops;              ///< every stopPiece
    int shuffles = 0;
    std::vector<int> movesReported;
    std::vector<int> bonusPieces;       ///< pieces the bonus pass converted
    std::vector<bool> ends;             ///< every end of the stage: cleared or not
    std::vector<PuzzleBoard::Turn> turns; ///< the quarter turns started

private:
    enum class End { vanished, landed, bounced, turned, shown, broken, reported, boardTurned };
    struct Pending {
        int index; ///< the turn's direction for a board's turn
        End end;
        unsigned id;
    };

    void hold(int index, End end);

    /// Whether stopping the piece of `index` cancels `pending`.
    static bool stoppedBy(const Pending& pending, int index);

    void complete(const Pending& pending);

    PuzzleBoard* _board = nullptr;
    std::vector<Pending> _pending;
    unsigned _lastId = 0;
};
