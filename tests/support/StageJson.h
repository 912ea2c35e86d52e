#pragma once
/// Stage-table JSON for tests: a playable stage to change one fault into.

#include <picojson.h>

#include <string>

namespace testing_support {

/// A full 9 × 9 board of plain cells with one seal at (4, 4).
inline picojson::object plainStageJson(double moves, double kinds)
{
    picojson::array data;
    for (int j = 0; j < 9; ++j)
        data.emplace_back(picojson::array(9, picojson::value(1.0)));
    data[4].get<picojson::array>()[4] = picojson::value(2.0);
    picojson::object stage;
    stage["name"] = picojson::value(std::string("test"));
    stage["move"] = picojson::value(moves);
    stage["num"] = picojson::value(kinds);
    stage["data"] = picojson::value(data);
    return stage;
}

/// Set the code of cell (i, j); row j = 0 is the table's first row.
inline void setStageCell(picojson::object& stage, int i, int j, const picojson::value& code)
{
    stage["data"].get<picojson::array>()[j].get<picojson::array>()[i] = code;
}

} // namespace testing_support
