/*
 * Checks a parsed JSON stage and copies it into StageData, collecting messages instead of stopping
 * at the first bad field. readStage takes numbers through wholeNumber and the grid through
 * readCodes, then looks for a seal. The piece kinds' range and stranded ice are separate checks
 * that callers run on the result. After a failure the output may be partly filled.
 */
#include "game/puzzle/StageRules.h"

#include <cmath>

namespace {

// Bigger numbers are no stage's moves or kinds; capping them keeps the
// truncation to int defined.
constexpr double largestNumber = 1e6;

/// A JSON number truncated toward zero, as the game reads every number of a stage.
bool wholeNumber(const picojson::value& value, int& out)
{
    if (!value.is<double>())
        return false;
    const double number = value.get<double>();
    // NaN needs the isfinite test, because its comparison with the limit is false and would let it
    // through to the cast.
    if (!std::isfinite(number) || std::fabs(number) > largestNumber)
        return false;
    out = static_cast<int>(number);
    return true;
}

bool holdsPiece(int code)
{
    return code == StageRules::plainCell || code == StageRules::sealCell || code == StageRules::netCell;
}

} // namespace

bool StageRules::readStage(const picojson::value& stage, StageData& out, std::vector<std::string>& faults)
{
    // The caller's list may already hold messages, so success means that it has not grown.
    const size_t faultsBefore = faults.size();
    if (!stage.is<picojson::object>()) {
        faults.emplace_back("not an object");
        return false;
    }
    const picojson::value& name = stage.get("name");
    out.name = name.is<std::string>() ? name.get<std::string>() : std::string();
    // Truncation comes first: 1.9 passes as 1, while 0.9 becomes 0 and is refused.
    if (!wholeNumber(stage.get("move"), out.moves) || out.moves < 1)
        faults.emplace_back("move must be at least 1");
    if (!wholeNumber(stage.get("num"), out.kinds))
        faults.emplace_back("num must be a number");
    // The seal is sought only in a fully read grid, so bad data yields one message, not two.
    if (!readCodes(stage.get("data"), out.codes))
        faults.emplace_back("data must be 9 rows of 9 cell codes 0 to 4");
    else if (!hasSeal(out.codes))
        faults.emplace_back("no seal");
    return faults.size() == faultsBefore;
}

std::string StageRules::kindsFault(int kinds, int minimum, int pieceFrames)
{
    if (kinds >= minimum && kinds <= pieceFrames)
        return std::string();
    return "num must be " + std::to_string(minimum) + " to " + std::to_string(pieceFrames) + ", not "
        + std::to_string(kinds);
}

std::vector<std::string> StageRules::iceFaults(const StageData& stage)
{
    std::vector<std::string> faults;
    // Both coordinates are checked before indexing: (0, 9) would otherwise give index 9, which is
    // cell (1, 0).
    const auto holds = [&](int i, int j) {
        return i >= 0 && i < boardSize && j >= 0 && j < boardSize && holdsPiece(stage.codes[indexOf(i, j)]);
    };
    for (int j = 0; j < boardSize; ++j)
        for (int i = 0; i < boardSize; ++i) {
            if (stage.codes[indexOf(i, j)] != iceCell)
                continue;
            if (!holds(i - 1, j) && !holds(i + 1, j) && !holds(i, j - 1) && !holds(i, j + 1))
                faults.push_back("the ice at (" + std::to_string(i) + ", " + std::to_string(j)
                                 + ") has no neighbour that holds a piece");
        }
    return faults;
}

bool StageRules::readCodes(const picojson::value& data, std::array<int, cellCount>& codes)
{
    if (!data.is<picojson::array>() || data.get<picojson::array>().size() != boardSize)
        return false;
    for (int j = 0; j < boardSize; ++j) {
        const picojson::value& row = data.get<picojson::array>()[j];
        if (!row.is<picojson::array>() || row.get<picojson::array>().size() != boardSize)
            return false;
        for (int i = 0; i < boardSize; ++i) {
            int code = 0;
            if (!wholeNumber(row.get<picojson::array>()[i], code) || code < noCell || code > netCell)
                return false;
            // The table lists rows, the board stores columns: row 3, entry 2 goes to 2 * 9 + 3 =
            // 21.
            codes[indexOf(i, j)] = code;
        }
    }
    return true;
}

bool StageRules::hasSeal(const std::array<int, cellCount>& codes)
{
    for (int code : codes)
        if (code == sealCell)
            return true;
    return false;
}
