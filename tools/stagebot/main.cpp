// zv_stagebot: plays every stage of the stage table on the headless board
// from a fixed list of seeds and writes the win-rate table. It plays each
// stage again with the strongest staffs a win can give, and times every run.
//   zv_stagebot [--uncut] TABLE_JSON OUTPUT_TXT [SEEDS [STAFF_SEEDS]]
// SEEDS runs with the plain staff give the win rates (128 by default);
// STAFF_SEEDS runs with each strong staff (the same by default) are timed too.
// A run is cut where it passes a bound; with --uncut it plays on to ten times
// each bound, so that the figures and the messages tell how far past a bound
// it went (the checks still hold to the bounds).
// Exit code 0 when every stage was won at least once with the plain staff and
// no run kept the player waiting past a bound or stranded; 1 when a stage was
// never won or a run failed so (each named on stderr) or the table cannot be
// read; 2 on a usage error.
#include "StageBot.h"

#include "game/puzzle/Staff.h"
#include "game/puzzle/StageTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int defaultSeeds = 128;
constexpr long uncutFactor = 10;

/// A staff to play every stage with.
struct Equipment {
    const char* name;
    Staff staff;
};

Staff staffWith(int fewerKinds, int extraMoves, int scoreBonus, int startingSpecials)
{
    Staff staff;
    staff.params = {fewerKinds, extraMoves, scoreBonus, startingSpecials};
    return staff;
}

/// The plain staff, then the strongest a win can give: every bonus at its
/// highest, and each alone.
const std::vector<Equipment>& equipment()
{
    static const std::vector<Equipment> all = {
        {"plain", Staff()},
        {"all four", staffWith(1, 9, 49, 4)},
        {"fewer kinds", staffWith(1, 0, 0, 0)},
        {"extra moves", staffWith(0, 9, 0, 0)},
        {"score bonus", staffWith(0, 0, 49, 0)},
        {"starting specials", staffWith(0, 0, 0, 4)},
    };
    return all;
}

/// The staff of the run of `seed`: each type of special in turn, from thunder.
Staff ofType(Staff staff, int seed)
{
    staff.type = 1 + (seed - 1) % 3;
    return staff;
}

/// The worst a staff's runs made the player wait, and where.
struct Worst {
    long frames = -1;
    int stage = -1;
    int seed = -1;

    void take(long value, int atStage, int atSeed)
    {
        if (value > frames) {
            frames = value;
            stage = atStage;
            seed = atSeed;
        }
    }
};

struct StaffFigures {
    Worst move, bonusPass, game;
};

struct Row {
    int stage = 0;
    StageData data;
    int runs = 0;
    int wins = 0;
    std::vector<int> movesLeft;
    long longestMove = 0; ///< over every staff
    long longestBonus = 0;
    long longestGame = 0;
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

double seconds(long frames)
{
    return static_cast<double>(frames) * BoardSimulator::frameSeconds;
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
    std::fprintf(out, "%5d  %s %5d %5d %5d %4d %4d %4d %4d %8.2f %10.1f %8.1f %8.1f %8.1f\n", row.stage,
                 paddedName(row.data.name).c_str(), row.data.moves, row.data.kinds,
                 countCodes(row.data, StageRules::sealCell), countCodes(row.data, StageRules::iceCell),
                 countCodes(row.data, StageRules::netCell), row.runs, row.wins,
                 row.runs ? double(row.wins) / row.runs : 0.0, median(row.movesLeft), seconds(row.longestMove),
                 seconds(row.longestBonus), seconds(row.longestGame));
}

void writeWorst(std::FILE* out, const char* what, const Worst& worst)
{
    if (worst.stage < 0)
        std::fprintf(out, "  %-10s      -", what);
    else
        std::fprintf(out, "  %-10s %6.1f s (stage %d, seed %d)", what, seconds(worst.frames), worst.stage,
                     worst.seed);
}

/// The staff's worst cascade, bonus pass and game over every stage.
void writeFigures(std::FILE* out, const char* staff, const StaffFigures& figures)
{
    std::fprintf(out, "%-18s", staff);
    writeWorst(out, "move", figures.move);
    writeWorst(out, "bonus", figures.bonusPass);
    writeWorst(out, "game", figures.game);
    std::fprintf(out, "\n");
}

/// The bounds the runs are played to: the checks' own, or with `uncut` ten times each.
StageBot::Bounds playedBounds(bool uncut)
{
    StageBot::Bounds bounds;
    if (uncut) {
        bounds.move *= uncutFactor;
        bounds.bonusPass *= uncutFactor;
        bounds.game *= uncutFactor;
    }
    return bounds;
}

/// Name on stderr every way `run` kept the player waiting past `bounds`, with
/// how long it took (a run cut there shows the cut), or stranded; true when
/// there was none.
bool checkRun(const StageBot::Bounds& bounds, const StageBot::Run& run, int stage, int seed, const char* staff)
{
    const struct {
        long took;
        const char* what;
        long limit;
    } checks[] = {
        {run.longestMove, "one move's cascade ran past", bounds.move},
        {run.bonusPass, "the bonus pass ran past", bounds.bonusPass},
        {run.game, "the game ran past", bounds.game},
    };
    bool passed = true;
    for (const auto& check : checks)
        if (check.took > check.limit) {
            std::fprintf(stderr, "zv_stagebot: stage %d seed %d with the %s staff: %s %.0f s (%.1f s)\n", stage, seed,
                         staff, check.what, seconds(check.limit), seconds(check.took));
            passed = false;
        }
    if (run.stranded) {
        std::fprintf(stderr, "zv_stagebot: stage %d seed %d with the %s staff: a board with moves left and no swap\n",
                     stage, seed, staff);
        passed = false;
    }
    return passed;
}

} // namespace

int main(int argc, char** argv)
{
    const bool uncut = argc > 1 && std::strcmp(argv[1], "--uncut") == 0;
    if (uncut) {
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: zv_stagebot [--uncut] TABLE_JSON OUTPUT_TXT [SEEDS [STAFF_SEEDS]]\n");
        return 2;
    }
    const int seeds = argc >= 4 ? std::atoi(argv[3]) : defaultSeeds;
    const int staffSeeds = argc == 5 ? std::atoi(argv[4]) : seeds;
    StageTable table;
    if (seeds < 1 || staffSeeds < 0 || !StageBot::readTable(argv[1], table))
        return seeds < 1 || staffSeeds < 0 ? 2 : 1;
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "zv_stagebot: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "stage  name                     moves kinds seals  ice nets runs wins win_rate moves_left"
                      "  move_s bonus_s  game_s\n");
    const StageBot::Bounds bounds;
    const StageBot bot{playedBounds(uncut)};
    std::vector<StaffFigures> figures(equipment().size());
    bool passed = true;
    for (int stage = 0; stage < table.getStageCount(); ++stage) {
        Row row;
        row.stage = stage;
        if (!table.getStage(stage, row.data)) {
            passed = false;
            continue;
        }
        for (size_t kit = 0; kit < equipment().size(); ++kit) {
            const bool plain = kit == 0;
            for (int seed = 1; seed <= (plain ? seeds : staffSeeds); ++seed) {
                const char* name = equipment()[kit].name;
                StageBot::Run run;
                if (!bot.play(table, stage, static_cast<std::uint32_t>(seed), run,
                              plain ? equipment()[kit].staff : ofType(equipment()[kit].staff, seed)))
                    break;
                passed = checkRun(bounds, run, stage, seed, name) && passed;
                figures[kit].move.take(run.longestMove, stage, seed);
                figures[kit].bonusPass.take(run.bonusPass, stage, seed);
                figures[kit].game.take(run.game, stage, seed);
                row.longestMove = std::max(row.longestMove, run.longestMove);
                row.longestBonus = std::max(row.longestBonus, run.bonusPass);
                row.longestGame = std::max(row.longestGame, run.game);
                if (!plain)
                    continue;
                ++row.runs;
                if (run.won) {
                    ++row.wins;
                    row.movesLeft.push_back(run.movesLeft);
                }
            }
        }
        writeRow(out, row);
        std::fflush(out);
        if (row.wins == 0) {
            std::fprintf(stderr, "zv_stagebot: stage %d (%s) was never won\n", stage, row.data.name.c_str());
            passed = false;
        }
    }
    std::fprintf(out, "\nthe longest waits by staff, in game time:\n");
    for (size_t kit = 0; kit < equipment().size(); ++kit)
        writeFigures(out, equipment()[kit].name, figures[kit]);
    std::fclose(out);
    return passed ? 0 : 1;
}
