/*
 * Turns the stage text into the JSON table, one line at a time. A "stage" line opens a new draft,
 * and takeLine() adds each following line to the last one. finishDraft() checks a draft when the
 * next stage opens or the text ends, and toJson() converts them once all have passed.
 */
#include "StageSource.h"

#include <sstream>
#include <vector>

namespace stages {

namespace {

constexpr int boardSize = 9;

// Returns -1 for an unknown symbol; takeLine() refuses those, so toJson() meets only real codes.
int cellCode(char symbol)
{
    switch (symbol) {
    case '_': return 0;
    case 'o': return 1;
    case 'S': return 2;
    case 'I': return 3;
    case 'N': return 4;
    default: return -1;
    }
}

struct Draft {
    std::string name;
    // -1 marks a number not given yet, which is why finishDraft() refuses negative values.
    double move = -1, num = -1;
    std::vector<std::string> rows;   // top row first, as drawn
};

picojson::value toJson(const Draft& draft)
{
    picojson::array data;
    // The table lists the bottom row first.
    for (auto row = draft.rows.rbegin(); row != draft.rows.rend(); ++row) {
        picojson::array cells;
        for (char symbol : *row)
            cells.emplace_back(static_cast<double>(cellCode(symbol)));
        data.emplace_back(cells);
    }
    picojson::object stage;
    stage["name"] = picojson::value(draft.name);
    stage["move"] = picojson::value(draft.move);
    stage["num"] = picojson::value(draft.num);
    stage["data"] = picojson::value(data);
    return picojson::value(stage);
}

bool readNumber(const std::string& rest, double& out)
{
    std::istringstream in(rest);
    int value = 0;
    // The number must be all there is: "12 " passes, while "12x", "1.5", an empty text or an int
    // overflow fails and leaves `out` alone.
    if (!(in >> value) || !(in >> std::ws).eof())
        return false;
    out = value;
    return true;
}

// One line of a stage; false with `error` set when it does not belong there.
bool takeLine(const std::string& line, Draft& draft, std::string& error)
{
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    // Without a space the whole line is the word, so a bare "move" ends in the whole-number error.
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "move" || word == "num") {
        if (!readNumber(rest, word == "move" ? draft.move : draft.num))
            error = word + " needs a whole number";
        return error.empty();
    }
    // Any line with another first word is taken for a board row, so "moves 12" is reported as a
    // row of the wrong length.
    if (line.size() != boardSize) {
        error = "a board row needs " + std::to_string(boardSize) + " cells";
        return false;
    }
    for (char symbol : line)
        if (cellCode(symbol) < 0) {
            error = std::string("unknown cell '") + symbol + "'";
            return false;
        }
    if (draft.rows.size() == boardSize) {
        error = "more than " + std::to_string(boardSize) + " board rows";
        return false;
    }
    draft.rows.push_back(line);
    return true;
}

// Success is read from `error` still being empty, so it must be empty on entry; parse() passes its
// caller's `error` here for the last stage.
bool finishDraft(const Draft& draft, std::string& error)
{
    if (draft.move < 0 || draft.num < 0)
        error = "stage " + draft.name + " lacks move or num";
    else if (draft.rows.size() != boardSize)
        error = "stage " + draft.name + " needs " + std::to_string(boardSize) + " board rows";
    return error.empty();
}

} // namespace

bool StageSource::parse(const std::string& text, picojson::object& table, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    std::vector<Draft> drafts;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string fault;
        if (line.rfind("stage ", 0) == 0) {
            if (!drafts.empty() && !finishDraft(drafts.back(), fault)) {
                // The number is that of the next stage's header, where the gap was noticed; the
                // fault itself names the incomplete stage.
                error = "line " + std::to_string(lineNumber) + ": " + fault;
                return false;
            }
            drafts.push_back({line.substr(6), -1, -1, {}});
            continue;
        }
        if (drafts.empty())
            fault = "text before the first stage";
        else
            takeLine(line, drafts.back(), fault);
        if (!fault.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + fault;
            return false;
        }
    }
    // With no drafts finishDraft() is not called and `error` stays empty, which selects the "no
    // stages" message.
    if (drafts.empty() || !finishDraft(drafts.back(), error)) {
        if (error.empty())
            error = "no stages";
        return false;
    }
    // Touched only now, so a failed parse leaves the caller's table unchanged.
    table.clear();
    for (size_t i = 0; i < drafts.size(); ++i)
        table[std::to_string(i)] = toJson(drafts[i]);
    return true;
}

} // namespace stages
