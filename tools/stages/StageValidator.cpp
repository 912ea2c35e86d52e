#include "StageValidator.h"

#include <cmath>

namespace stages {

namespace {

constexpr int boardSize = 9;
constexpr int minimumKinds = 3;
enum Code { noCell = 0, plain = 1, seal = 2, ice = 3, net = 4 };

bool holdsPiece(int code) { return code == plain || code == seal || code == net; }

// A whole number taken from a JSON number, as the game truncates it.
bool wholeNumber(const picojson::value& value, int& out)
{
    if (!value.is<double>())
        return false;
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > 1e6)
        return false;
    out = static_cast<int>(number);
    return true;
}

} // namespace

StageValidator::StageValidator(int pieceKinds)
    : _pieceKinds(pieceKinds)
{
}

std::vector<std::string> StageValidator::check(const picojson::value& table) const
{
    std::vector<std::string> faults;
    if (!table.is<picojson::object>()) {
        faults.push_back("the table is not a JSON object");
        return faults;
    }
    const picojson::object& stages = table.get<picojson::object>();
    if (stages.empty())
        faults.push_back("the table has no stages");
    // The quest menu stops at the first missing number, so every key must be
    // one of "0" ... "N-1".
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string key = std::to_string(i);
        auto stage = stages.find(key);
        if (stage == stages.end())
            faults.push_back("stage " + key + " is missing");
        else
            checkStage(key, stage->second, faults);
    }
    return faults;
}

void StageValidator::checkStage(const std::string& key, const picojson::value& stage,
                                std::vector<std::string>& faults) const
{
    const std::string where = "stage " + key + ": ";
    if (!stage.is<picojson::object>()) {
        faults.push_back(where + "not an object");
        return;
    }
    const picojson::value& name = stage.get("name");
    if (!name.is<std::string>() || name.get<std::string>().empty())
        faults.push_back(where + "no name");
    int move = 0, num = 0;
    if (!wholeNumber(stage.get("move"), move) || move < 1)
        faults.push_back(where + "move must be at least 1");
    if (!wholeNumber(stage.get("num"), num) || num < minimumKinds || num > _pieceKinds)
        faults.push_back(where + "num must be " + std::to_string(minimumKinds) + " to " + std::to_string(_pieceKinds));
    int board[boardSize][boardSize];
    if (!readBoard(stage.get("data"), board)) {
        faults.push_back(where + "data must be 9 rows of 9 cell codes 0 to 4");
        return;
    }
    checkCells(where, board, faults);
}

bool StageValidator::readBoard(const picojson::value& data, int board[9][9])
{
    if (!data.is<picojson::array>() || data.get<picojson::array>().size() != boardSize)
        return false;
    for (int j = 0; j < boardSize; ++j) {
        const picojson::value& row = data.get<picojson::array>()[j];
        if (!row.is<picojson::array>() || row.get<picojson::array>().size() != boardSize)
            return false;
        for (int i = 0; i < boardSize; ++i) {
            int code = 0;
            if (!wholeNumber(row.get<picojson::array>()[i], code) || code < noCell || code > net)
                return false;
            board[j][i] = code;
        }
    }
    return true;
}

void StageValidator::checkCells(const std::string& where, const int board[9][9], std::vector<std::string>& faults)
{
    bool hasSeal = false;
    for (int j = 0; j < boardSize; ++j)
        for (int i = 0; i < boardSize; ++i) {
            hasSeal = hasSeal || board[j][i] == seal;
            if (board[j][i] != ice)
                continue;
            const bool fillable = (i > 0 && holdsPiece(board[j][i - 1]))
                || (i < boardSize - 1 && holdsPiece(board[j][i + 1])) || (j > 0 && holdsPiece(board[j - 1][i]))
                || (j < boardSize - 1 && holdsPiece(board[j + 1][i]));
            if (!fillable)
                faults.push_back(where + "the ice at (" + std::to_string(i) + ", " + std::to_string(j)
                                 + ") has no neighbour that holds a piece");
        }
    if (!hasSeal)
        faults.push_back(where + "no seal");
}

} // namespace stages
