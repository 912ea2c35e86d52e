#include "support/BoardReader.h"

#include "game/GameHelpers.h"

#include <algorithm>
#include <limits>

namespace testing_support {
namespace {

// The thunder staff's specials and their tint: what the plain first staff makes.
constexpr int SMALL_SPECIAL = 10;
constexpr int LARGE_SPECIAL = 11;
constexpr Rgba THUNDER_TINT{255, 255, 128, 255};
// The nearest frame must be this near, and the next one this much farther,
// for a cell to count as read: a piece at rest lies within a few units of its
// frame, one in motion or under an effect between frames. The star and the
// yellow gems lie closest together, about 20 apart.
constexpr double KIND_TOLERANCE = 12.0;
constexpr double KIND_MARGIN = 10.0;
constexpr int WOBBLE = 2;
// The seal is read on the texels a piece leaves free wherever it lies: off
// by the wobble and one texel more, where a piece between pixels blends.
constexpr int SEAL_CLEARANCE = WOBBLE + 1;
constexpr double SEE_THROUGH = 0.02;
// The hint's wobble leaves pieces between pixels, which blends their edges
// (the star's thin points most): a piece's colour is read inside its outline.
constexpr int PIECE_INSET = 1;

Colour over(const Colour& top, double alpha, const Colour& below)
{
    return Colour{top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
                  top.b * alpha + below.b * (1 - alpha)};
}

/// The texels of a cell that none of `pieces`, at rest or moved up to the
/// clearance, covers.
std::vector<Texel> texelsFreeOf(const std::vector<const FrameLook*>& pieces)
{
    const auto covers = [&pieces](int u, int v) {
        for (const FrameLook* piece : pieces) {
            if (u >= 0 && v >= 0 && u < piece->width() && v < piece->height() && piece->alpha(u, v) >= SEE_THROUGH)
                return true;
        }
        return false;
    };
    std::vector<Texel> free;
    for (int v = 0; v < pieces.front()->height(); ++v) {
        for (int u = 0; u < pieces.front()->width(); ++u) {
            bool covered = false;
            for (int dv = -SEAL_CLEARANCE; dv <= SEAL_CLEARANCE && !covered; ++dv) {
                for (int du = -SEAL_CLEARANCE; du <= SEAL_CLEARANCE && !covered; ++du)
                    covered = covers(u + du, v + dv);
            }
            if (!covered)
                free.push_back(Texel{u, v});
        }
    }
    return free;
}

/// The least of `measure(look, dx, dy)` over the placements a wobble can
/// take: the hint moves a piece up to two points off its cell.
template <typename Measure>
double nearestPlacement(const FrameLook& look, Measure measure)
{
    double nearest = std::numeric_limits<double>::max();
    for (int dx = -WOBBLE; dx <= WOBBLE; ++dx) {
        for (int dy = -WOBBLE; dy <= WOBBLE; ++dy)
            nearest = std::min(nearest, measure(look, static_cast<float>(dx), static_cast<float>(dy)));
    }
    return nearest;
}

} // namespace

bool BoardReading::isComplete() const
{
    for (int kind : kinds) {
        if (kind == UNKNOWN)
            return false;
    }
    return true;
}

std::string BoardReading::describe() const
{
    std::string text;
    for (int j = BoardReader::BOARD_SIZE - 1; j >= 0; --j) {
        for (int i = 0; i < BoardReader::BOARD_SIZE; ++i) {
            const int kind = kinds[i * BoardReader::BOARD_SIZE + j];
            text += kind == UNKNOWN ? '?' : kind >= SMALL_SPECIAL ? static_cast<char>('A' + kind - SMALL_SPECIAL)
                                                                   : static_cast<char>('0' + kind);
            text += static_cast<char>('0' + seals[i * BoardReader::BOARD_SIZE + j]);
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

bool BoardReader::init(const std::string& frameFolder, int kinds)
{
    _pieces.clear();
    const auto load = [&frameFolder](FrameLook& look, const std::string& name, const Rgba& tint, int inset = 0) {
        return look.initWithFile(frameFolder + "/" + name, tint, inset);
    };
    for (int kind = 0; kind < kinds; ++kind) {
        _pieces.push_back(Candidate{kind, FrameLook(), {}});
        if (!load(_pieces.back().look, "gummle" + std::to_string(kind) + ".png", Rgba{255, 255, 255, 255}, PIECE_INSET))
            return false;
    }
    for (const int kind : {SMALL_SPECIAL, LARGE_SPECIAL}) {
        _pieces.push_back(Candidate{kind, FrameLook(), {}});
        if (!load(_pieces.back().look, "gem" + std::to_string(kind - SMALL_SPECIAL) + ".png", THUNDER_TINT, PIECE_INSET))
            return false;
    }
    // The play screen's scrolling background shows through the cells' soft corners.
    const engine::Color3B tint = hsvToRgb({0, 100, 100});
    FrameLook background;
    if (!load(background, "bg.png", Rgba{tint.r, tint.g, tint.b, 255}))
        return false;
    _background = background.mean();
    const Rgba white{255, 255, 255, 255};
    if (!load(_cells[0], "cell0.png", white) || !load(_cells[1], "cell1.png", white) ||
        !load(_seals[0], "seal1.png", white) || !load(_seals[1], "seal0.png", white))
        return false;
    predictSealLooks();
    findFreeTexels();
    return true;
}

BoardReading BoardReader::read(const WindowImage& image, float x, float y) const
{
    BoardReading reading;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        for (int j = 0; j < BOARD_SIZE; ++j) {
            const float cx = cellX(x, i), cy = cellY(y, j);
            const int kind = readKind(image, cx, cy);
            reading.kinds[i * BOARD_SIZE + j] = kind;
            reading.seals[i * BOARD_SIZE + j] = readSeal(image, cx, cy, (i + j) % 2, kind);
        }
    }
    return reading;
}

int BoardReader::readKind(const WindowImage& image, float x, float y) const
{
    // The two gems share their colour: they count as one look here, and
    // their outlines tell them apart below.
    const auto meanDistance = [&image, x, y](const FrameLook& look, float dx, float dy) {
        return look.distanceAt(image, x + dx, y + dy);
    };
    double nearest = std::numeric_limits<double>::max();
    double next = nearest;
    int family = BoardReading::UNKNOWN;
    for (const Candidate& candidate : _pieces) {
        const double distance = nearestPlacement(candidate.look, meanDistance);
        const int candidateFamily = std::min(candidate.kind, SMALL_SPECIAL);
        if (candidateFamily == family) {
            nearest = std::min(nearest, distance);
        } else if (distance < nearest) {
            next = nearest;
            nearest = distance;
            family = candidateFamily;
        } else if (distance < next) {
            next = distance;
        }
    }
    if (nearest >= KIND_TOLERANCE || next - nearest <= KIND_MARGIN)
        return BoardReading::UNKNOWN;
    return family == SMALL_SPECIAL ? readSpecial(image, x, y) : family;
}

int BoardReader::readSpecial(const WindowImage& image, float x, float y) const
{
    const auto texelDistance = [&image, x, y](const FrameLook& look, float dx, float dy) {
        return look.texelDistanceAt(image, x + dx, y + dy);
    };
    int kind = SMALL_SPECIAL;
    double nearest = std::numeric_limits<double>::max();
    for (const Candidate& candidate : _pieces) {
        if (candidate.kind < SMALL_SPECIAL)
            continue;
        const double distance = nearestPlacement(candidate.look, texelDistance);
        if (distance < nearest) {
            nearest = distance;
            kind = candidate.kind;
        }
    }
    return kind;
}

int BoardReader::readSeal(const WindowImage& image, float x, float y, int parity, int kind) const
{
    const std::vector<Texel>* texels = &_freeOfEveryPiece;
    for (const Candidate& candidate : _pieces) {
        if (candidate.kind == kind)
            texels = &candidate.freeTexels;
    }
    if (texels->empty())
        return 0;
    const int size = _cells[parity].width();
    double distances[SEAL_LEVELS] = {};
    for (const Texel& texel : *texels) {
        const Rgba pixel = image.atDesign(FrameLook::texelX(x, size, texel.u), FrameLook::texelY(y, size, texel.v));
        const Colour shown{static_cast<double>(pixel.r), static_cast<double>(pixel.g), static_cast<double>(pixel.b)};
        for (int level = 0; level < SEAL_LEVELS; ++level)
            distances[level] += colourDistance(shown, _sealLooks[parity][level][texel.v * size + texel.u]);
    }
    return static_cast<int>(std::min_element(distances, distances + SEAL_LEVELS) - distances);
}

void BoardReader::predictSealLooks()
{
    for (int parity = 0; parity < 2; ++parity) {
        const FrameLook& cell = _cells[parity];
        for (int level = 0; level < SEAL_LEVELS; ++level) {
            std::vector<Colour>& look = _sealLooks[parity][level];
            look.clear();
            for (int v = 0; v < cell.height(); ++v) {
                for (int u = 0; u < cell.width(); ++u) {
                    Colour colour = over(cell.texel(u, v), cell.alpha(u, v), _background);
                    if (level > 0)
                        colour = over(_seals[level - 1].texel(u, v), _seals[level - 1].alpha(u, v), colour);
                    look.push_back(colour);
                }
            }
        }
    }
}

void BoardReader::findFreeTexels()
{
    std::vector<const FrameLook*> every;
    for (Candidate& candidate : _pieces) {
        candidate.freeTexels = texelsFreeOf({&candidate.look});
        every.push_back(&candidate.look);
    }
    _freeOfEveryPiece = texelsFreeOf(every);
}

} // namespace testing_support
