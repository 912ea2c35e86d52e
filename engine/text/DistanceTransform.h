#pragma once
/// The anti-aliased Euclidean distance transform (Gustavson and Strand): the
/// distance from every pixel of a coverage image to the shape's edge, with
/// sub-pixel accuracy taken from the coverage values along the edge.
///
/// Images are row-major doubles in 0..1 (0 outside the shape, 1 inside).
///
/// Usage:
/// \code
/// std::vector<double> gx(size), gy(size), distance(size);
/// std::vector<short> offsetX(size), offsetY(size);
/// computeEdgeGradient(image, width, height, gx.data(), gy.data());
/// distanceTransformAA(image, gx.data(), gy.data(), width, height, offsetX.data(), offsetY.data(), distance.data());
/// \endcode

namespace engine {

/// The normalised gradient of every edge pixel (a value strictly between 0
/// and 1, not on the image border) into `gx`, `gy`; 0 elsewhere.
void computeEdgeGradient(const double* image, int width, int height, double* gx, double* gy);

/// The distance from a pixel's centre to the edge through it, estimated from
/// its coverage `a` and the edge direction (`gx`, `gy`).
double estimateEdgeDistance(double gx, double gy, double a);

/// The distance of every pixel to the nearest edge into `distance`, and the
/// offset from that edge pixel to the pixel into `distX`, `distY`. Pixels
/// inside the shape get 0 or less.
void distanceTransformAA(const double* image, const double* gx, const double* gy, int width, int height, short* distX,
                         short* distY, double* distance);

} // namespace engine
