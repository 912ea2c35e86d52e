#include "engine/text/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr double SQRT2 = 1.4142136;
constexpr double FAR_AWAY = 1000000.0;
// A candidate must beat the current distance by this much, so that rounding
// noise cannot keep the sweeps going.
constexpr double EPSILON = 0.001;

// The state the sweeps share: the image, its gradients and the per-pixel results.
struct Field {
    const double* image;
    const double* gx;
    const double* gy;
    int width;
    int height;
    short* distX;
    short* distY;
    double* distance;
};

// The distance of pixel `p` to the edge pixel that neighbour `n` found,
// at offset (dx, dy) from it.
double candidateDistance(const Field& field, int edge, int dx, int dy)
{
    const double a = std::clamp(field.image[edge], 0.0, 1.0);
    if (a == 0.0)
        return FAR_AWAY;
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (dx == 0 && dy == 0)
        return length + estimateEdgeDistance(field.gx[edge], field.gy[edge], a);
    return length + estimateEdgeDistance(dx, dy, a);
}

// Try the edge that the neighbour at (nx, ny) knows for the pixel at (x, y);
// true when it is nearer.
bool tryNeighbour(Field& field, int x, int y, int nx, int ny)
{
    const int p = y * field.width + x;
    const int n = ny * field.width + nx;
    const int dx = field.distX[n] + (x - nx);
    const int dy = field.distY[n] + (y - ny);
    const int edge = (y - dy) * field.width + (x - dx);
    const double candidate = candidateDistance(field, edge, dx, dy);
    if (candidate >= field.distance[p] - EPSILON)
        return false;
    field.distance[p] = candidate;
    field.distX[p] = static_cast<short>(dx);
    field.distY[p] = static_cast<short>(dy);
    return true;
}

// Try each neighbour offset (ox, oy) that lies inside the image.
bool tryNeighbours(Field& field, int x, int y, std::initializer_list<std::pair<int, int>> offsets)
{
    if (field.distance[y * field.width + x] <= 0.0)
        return false;
    bool changed = false;
    for (const auto& [ox, oy] : offsets) {
        const int nx = x + ox;
        const int ny = y + oy;
        if (nx >= 0 && nx < field.width && ny >= 0 && ny < field.height)
            changed |= tryNeighbour(field, x, y, nx, ny);
    }
    return changed;
}

// Top to bottom: each row left to right from the row above and the left, then right to left.
bool sweepDown(Field& field)
{
    bool changed = false;
    for (int y = 1; y < field.height; ++y) {
        for (int x = 0; x < field.width; ++x)
            changed |= tryNeighbours(field, x, y, {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
        for (int x = field.width - 2; x >= 0; --x)
            changed |= tryNeighbours(field, x, y, {{1, 0}});
    }
    return changed;
}

// Bottom to top: each row right to left from the row below and the right, then left to right.
bool sweepUp(Field& field)
{
    bool changed = false;
    for (int y = field.height - 2; y >= 0; --y) {
        for (int x = field.width - 1; x >= 0; --x)
            changed |= tryNeighbours(field, x, y, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}});
        for (int x = 1; x < field.width; ++x)
            changed |= tryNeighbours(field, x, y, {{-1, 0}});
    }
    return changed;
}

} // namespace

void computeEdgeGradient(const double* image, int width, int height, double* gx, double* gy)
{
    std::fill(gx, gx + static_cast<long>(width) * height, 0.0);
    std::fill(gy, gy + static_cast<long>(width) * height, 0.0);
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            const int i = y * width + x;
            if (image[i] <= 0.0 || image[i] >= 1.0)
                continue;
            const double upperLeft = image[i - width - 1], above = image[i - width], upperRight = image[i - width + 1];
            const double left = image[i - 1], right = image[i + 1];
            const double lowerLeft = image[i + width - 1], below = image[i + width], lowerRight = image[i + width + 1];
            double x1 = upperRight + SQRT2 * right + lowerRight - (upperLeft + SQRT2 * left + lowerLeft);
            double y1 = lowerLeft + SQRT2 * below + lowerRight - (upperLeft + SQRT2 * above + upperRight);
            const double length = std::sqrt(x1 * x1 + y1 * y1);
            if (length > 0.0) {
                x1 /= length;
                y1 /= length;
            }
            gx[i] = x1;
            gy[i] = y1;
        }
    }
}

double estimateEdgeDistance(double gx, double gy, double a)
{
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy)
        std::swap(gx, gy);
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

void distanceTransformAA(const double* image, const double* gx, const double* gy, int width, int height, short* distX,
                         short* distY, double* distance)
{
    const int size = width * height;
    for (int i = 0; i < size; ++i) {
        distX[i] = 0;
        distY[i] = 0;
        if (image[i] <= 0.0)
            distance[i] = FAR_AWAY;
        else if (image[i] >= 1.0)
            distance[i] = 0.0;
        else
            distance[i] = estimateEdgeDistance(gx[i], gy[i], image[i]);
    }
    Field field{image, gx, gy, width, height, distX, distY, distance};
    bool changed = true;
    while (changed) {
        changed = sweepDown(field);
        changed |= sweepUp(field);
    }
}

} // namespace engine
