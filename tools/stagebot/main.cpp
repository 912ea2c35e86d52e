// zv_stagebot: plays every stage of the stage table on the headless board
// from a fixed list of seeds and writes the win-rate table.
//   zv_stagebot TABLE_JSON OUTPUT_TXT [SEEDS]
// Exit code 0 when every stage was won at least once, 1 when some stage was
// never won (each named on stderr) or the table cannot be read, 2 on a usage
// error.
#include "StageBot.h"

#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Ten virtual minutes: far beyond what the moves of any shipped stage take.
constexpr long frameCap = 60L * 60 * 10;
constexpr int defaultSeeds = 128;

struct Row {
    int stage = 0;
    StageData data;
    int runs = 0;
    int wins = 0;
    std::vector<int> movesLeft;
};

int countCodes(const StageData& stage, int code)
{
    return static_cast<int>(std::count(stage.codes.begin(), stage.codes.end(), code));
}

double median(std::vector<int> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

constexpr size_t nameColumns = 24;

// The name padded to the column on a terminal: the stage names are Japanese,
// and every character beyond ASCII takes two columns there.
std::string paddedName(const std::string& name)
{
    size_t columns = 0;
    for (unsigned char byte : name)
        if ((byte & 0xC0) != 0x80)
            columns += byte < 0x80 ? 1 : 2;
    return name + std::string(columns < nameColumns ? nameColumns - columns : 0, ' ');
}

void writeRow(std::FILE* out, const Row& row)
{
    std::fprintf(out, "%5d  %s %5d %5d %5d %4d %4d %4d %4d %8.2f %10.1f\n", row.stage, paddedName(row.data.name).c_str(),
                 row.data.moves, row.data.kinds, countCodes(row.data, StageRules::sealCell),
                 countCodes(row.data, StageRules::iceCell), countCodes(row.data, StageRules::netCell), row.runs,
                 row.wins, row.runs ? double(row.wins) / row.runs : 0.0, median(row.movesLeft));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zv_stagebot TABLE_JSON OUTPUT_TXT [SEEDS]\n");
        return 2;
    }
    const int seeds = argc == 4 ? std::atoi(argv[3]) : defaultSeeds;
    StageTable table;
    if (seeds < 1 || !StageBot::readTable(argv[1], table))
        return seeds < 1 ? 2 : 1;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "zv_stagebot: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "stage  name                     moves kinds seals  ice nets runs wins win_rate moves_left\n");
    const StageBot bot(frameCap);
    bool everyStageWon = true;
    for (int stage = 0; stage < table.getStageCount(); ++stage) {
        Row row;
        row.stage = stage;
        if (!table.getStage(stage, row.data)) {
            everyStageWon = false;
            continue;
        }
        for (int seed = 1; seed <= seeds; ++seed) {
            StageBot::Run run;
            if (!bot.play(table, stage, static_cast<std::uint32_t>(seed), run))
                break;
            ++row.runs;
            if (run.capped)
                std::fprintf(stderr, "zv_stagebot: stage %d seed %d passed the frame cap: lost\n", stage, seed);
            if (run.won) {
                ++row.wins;
                row.movesLeft.push_back(run.movesLeft);
            }
        }
        writeRow(out, row);
        std::fflush(out);
        if (row.wins == 0) {
            std::fprintf(stderr, "zv_stagebot: stage %d (%s) was never won\n", stage, row.data.name.c_str());
            everyStageWon = false;
        }
    }
    std::fclose(out);
    return everyStageWon ? 0 : 1;
}
