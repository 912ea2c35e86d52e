#pragma once
/// Reads the puzzle board off a grab of the game's window, as a player sees
/// it: the piece in each cell and how much of its seal is left.
///
/// A piece is the frame whose mean colour, over the frame's own opaque
/// texels, lies nearest to the screen's there, also up to the hint's wobble
/// off the cell: the plain pieces "gummle0.png" … and the thunder staff's two
/// specials (the light gems in their yellow tint, told apart by their
/// texels). A cell reads as unknown when no frame lies near, or when two lie
/// about as near: a piece on its way, a fading one, an effect or the dark
/// layer over the board. The seal is read texel by texel where
/// the cell's piece leaves the cell free, also when moved: the cell alone,
/// the weak seal over it, or the full one, each blended as the game draws
/// them over the scrolling background, whichever lies nearest.
///
/// Usage:
/// \code
/// testing_support::BoardReader reader;
/// ASSERT_TRUE(reader.init(frameFolder, 4));
/// const testing_support::BoardReading board = reader.read(window.grab(), 256, 160);
/// if (board.isComplete()) ... board.kinds[i * 9 + j] ...
/// \endcode

#include "support/FrameLook.h"

#include <array>
#include <string>
#include <vector>

namespace testing_support {

/// One board as the screen showed it, indexed i × 9 + j (column i from the
/// left, row j from the bottom).
struct BoardReading {
    static constexpr int UNKNOWN = -2;

    std::array<int, 81> kinds{};  ///< 0 … plain, 10 and 11 thunder specials, UNKNOWN
    std::array<int, 81> seals{};  ///< seal levels 0 … 2

    /// Whether every cell was read.
    bool isComplete() const;
    bool operator==(const BoardReading& other) const { return kinds == other.kinds && seals == other.seals; }
    bool operator!=(const BoardReading& other) const { return !(*this == other); }
    /// The kinds as nine text rows, top row first ('?' unknown), for a failure message.
    std::string describe() const;
};

/// A texel of a frame, counted from its top left.
struct Texel {
    int u = 0;
    int v = 0;
};

class BoardReader {
public:
    static constexpr int BOARD_SIZE = 9;
    static constexpr float CELL = 32.0f;

    /// Load the frames of `kinds` plain pieces, the specials, the cells and
    /// seals from `frameFolder`; false when one is missing.
    [[nodiscard]] bool init(const std::string& frameFolder, int kinds);

    /// The board centred on design point (x, y).
    BoardReading read(const WindowImage& image, float x, float y) const;

    /// The design point of cell (i, j)'s centre for a board centred on (x, y).
    static float cellX(float x, int i) { return x - 4 * CELL + CELL * i; }
    static float cellY(float y, int j) { return y - 4 * CELL + CELL * j; }

private:
    static constexpr int SEAL_LEVELS = 3;

    struct Candidate {
        int kind;
        FrameLook look;
        std::vector<Texel> freeTexels; ///< where the seal shows around this piece
    };

    int readKind(const WindowImage& image, float x, float y) const;
    /// Which of the two gems shows at (x, y), by their texels.
    int readSpecial(const WindowImage& image, float x, float y) const;
    /// The seal level of the `parity` cell at (x, y) showing `kind` (UNKNOWN:
    /// read around every piece).
    int readSeal(const WindowImage& image, float x, float y, int parity, int kind) const;
    /// Each cell's texels as each seal level shows over it.
    void predictSealLooks();
    void findFreeTexels();

    std::vector<Candidate> _pieces;
    FrameLook _cells[2];
    FrameLook _seals[2]; ///< the weak seal (level 1), the full one (level 2)
    Colour _background;
    std::vector<Colour> _sealLooks[2][SEAL_LEVELS]; ///< [parity][level], row by row from the top left
    std::vector<Texel> _freeOfEveryPiece;
};

} // namespace testing_support
