#pragma once
/// Filled shapes in one colour, drawn at once outside the renderer's batching.
///
/// Shapes go through the built-in "ShaderPosition_uColor" program with the
/// current matrix stacks; the clipping node uses them to fill its stencil. The
/// program is taken from the shader cache on the first draw and retained until
/// `freeResources`. Each draw reports one draw call and its vertices to the
/// frame statistics. Main thread only.
///
/// Usage:
/// \code
/// PrimitiveDrawing::drawSolidRect(Point(0, 0), Point(width, height), Color4F(1, 1, 1, 1));
/// \endcode

namespace engine {

class Point;
struct Color4F;

namespace PrimitiveDrawing {

/// Fill the convex polygon of `count` vertices (a triangle fan from the first)
/// with `color`. `vertices` is read during the call only.
void drawSolidPolygon(const Point* vertices, unsigned int count, const Color4F& color);

/// Fill the axis-aligned rectangle with corners `origin` and `destination`.
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);

/// Take and retain the program and look up its colour uniform, once.
void lazyInit();

/// Release the program; the next draw takes it again.
void freeResources();

} // namespace PrimitiveDrawing
} // namespace engine
