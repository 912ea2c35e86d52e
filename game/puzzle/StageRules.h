#pragma once
/// What makes a stage of the stage table playable, in one place: the board,
/// the quest list, the simulator and the stage tool all read stages through
/// these rules, so a table the tool accepts is one the game can play.
///
/// Plain C++ on picojson, with no engine below it, so that the stage tool can
/// link it without the engine.
///
/// Usage:
/// \code
/// StageData stage;
/// std::vector<std::string> faults;
/// if (!StageRules::readStage(table.get("3"), stage, faults))
///     report(faults);            // "no seal", "move must be at least 1", ...
/// \endcode

#include <picojson.h>

#include <array>
#include <string>
#include <vector>

/// One stage as the game uses it. Cells are kept in board index order
/// (column i × 9 + row j, row 0 at the bottom), not in the table's row order.
struct StageData {
    std::string name;         ///< "" when the table gives none
    int moves = 0;            ///< "move", before the staff's bonus
    int kinds = 0;            ///< "num", before the staff's reduction
    std::array<int, 81> codes{}; ///< cell codes 0 ... 4 by board index
};

class StageRules {
public:
    static constexpr int boardSize = 9;
    static constexpr int cellCount = boardSize * boardSize;

    /// Stage cell codes.
    enum Code { noCell = 0, plainCell = 1, sealCell = 2, iceCell = 3, netCell = 4 };

    /// Read one stage of the table into `out`. Each fault that makes it
    /// unplayable is appended to `faults` as a short message: not an object,
    /// "move" not a number of at least 1, "num" not a number, "data" not
    /// 9 rows of 9 codes 0 ... 4, no seal. True when there is none. The range of
    /// "num" depends on the reader (the staff lowers it), see `kindsFault`.
    [[nodiscard]] static bool readStage(const picojson::value& stage, StageData& out,
                                        std::vector<std::string>& faults);

    /// "" when `kinds` lies in `minimum` ... `pieceFrames`, else the fault.
    static std::string kindsFault(int kinds, int minimum, int pieceFrames);

    /// One message for every ice cell none of whose neighbours ever holds a
    /// piece: ice breaks only when a neighbour's piece goes, so it would stay.
    static std::vector<std::string> iceFaults(const StageData& stage);

    /// Board index of column `i`, row `j`.
    static constexpr int indexOf(int i, int j) { return i * boardSize + j; }

private:
    static bool readCodes(const picojson::value& data, std::array<int, cellCount>& codes);
    static bool hasSeal(const std::array<int, cellCount>& codes);
};
