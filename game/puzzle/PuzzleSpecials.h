#pragma once
/// The special pieces: which kind a group makes, what a special's magic
/// covers when it fires and how it sounds. Thunder (kinds 10, 11) clears
/// columns, storm (12, 13) rows, fire (14, 15) a patch around the piece; the
/// even kind is the small special of a group of four, the odd one the large
/// special of five or more.

#include <string>
#include <vector>

class PuzzleSpecials {
public:
    static constexpr int firstKind = 10;
    static constexpr int lastKind = 15;

    static bool isSpecial(int kind) { return kind >= firstKind && kind <= lastKind; }

    /// The special a group of `groupSize` (4 or more) makes with a staff of
    /// `staffType`: 2 storm, 3 fire, any other thunder.
    static int kindFor(int groupSize, int staffType);

    /// The board index of every cell a special of `kind` at (i, j) covers, in
    /// the order it reaches them; cells beyond the grid are left out.
    static std::vector<int> areaOf(int kind, int i, int j);

    /// The sound effect of a special of `kind`.
    static std::string soundOf(int kind);

    /// The voice of a special of `kind`.
    static std::string voiceOf(int kind);
};
