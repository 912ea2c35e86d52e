#include "game/puzzle/PuzzleSpecials.h"

#include "game/puzzle/StageRules.h"

namespace {

constexpr int boardSize = StageRules::boardSize;

/// 0 thunder, 1 storm, 2 fire: the element of a staff type or a special kind.
int elementOfStaff(int staffType)
{
    return staffType == 2 ? 1 : staffType == 3 ? 2 : 0;
}

int elementOfKind(int kind)
{
    return (kind - PuzzleSpecials::firstKind) / 2;
}

bool isLarge(int kind)
{
    return (kind - PuzzleSpecials::firstKind) % 2 == 1;
}

void addCell(std::vector<int>& cells, int i, int j)
{
    if (i >= 0 && i < boardSize && j >= 0 && j < boardSize)
        cells.push_back(StageRules::indexOf(i, j));
}

/// Whole columns (thunder) or rows (storm): the piece's own line, and for a
/// large special the lines on both sides, interleaved cell by cell.
std::vector<int> linesThrough(bool columns, int i, int j, int halfWidth)
{
    std::vector<int> cells;
    for (int along = 0; along < boardSize; ++along)
        for (int side = -halfWidth; side <= halfWidth; ++side)
            if (columns)
                addCell(cells, i + side, along);
            else
                addCell(cells, along, j + side);
    return cells;
}

/// Fire: the 3 × 3 square, or the 13 cells within two steps.
std::vector<int> patchAround(int i, int j, bool large)
{
    std::vector<int> cells;
    const int reach = large ? 2 : 1;
    for (int di = -reach; di <= reach; ++di)
        for (int dj = -reach; dj <= reach; ++dj) {
            const bool corner = large && ((di == -2 || di == 2) ? dj != 0 : (dj == -2 || dj == 2) && di != 0);
            if (!corner)
                addCell(cells, i + di, j + dj);
        }
    return cells;
}

} // namespace

int PuzzleSpecials::kindFor(int groupSize, int staffType)
{
    return firstKind + 2 * elementOfStaff(staffType) + (groupSize >= 5 ? 1 : 0);
}

std::vector<int> PuzzleSpecials::areaOf(int kind, int i, int j)
{
    if (!isSpecial(kind))
        return {};
    const int halfWidth = isLarge(kind) ? 1 : 0;
    switch (elementOfKind(kind)) {
    case 0: return linesThrough(true, i, j, halfWidth);
    case 1: return linesThrough(false, i, j, halfWidth);
    default: return patchAround(i, j, isLarge(kind));
    }
}

std::string PuzzleSpecials::soundOf(int kind)
{
    static const char* const sounds[] = {"se_magic1.dat", "se_magic3.dat", "se_magic2.dat"};
    return isSpecial(kind) ? sounds[elementOfKind(kind)] : "";
}

std::string PuzzleSpecials::voiceOf(int kind)
{
    static const char* const voices[] = {"vo_magic1.dat", "vo_magic2.dat", "vo_magic0.dat"};
    return isSpecial(kind) ? voices[elementOfKind(kind)] : "";
}
