#pragma once
/// What the Director asks of its statistics display (frame rate, draw calls,
/// vertices). The display draws with nodes, which sit above the core, so the
/// Director knows it only through this interface; DirectorStats is the one
/// the engine hands in.

namespace engine {

class CommandRenderer;
class TextureCache;
class Point;

class StatsDisplay {
public:
    virtual ~StatsDisplay() = default;

    /// Make the labels afresh for a window whose visible area starts at
    /// `origin`; their glyph texture is kept in `cache`. Needs a GL context.
    virtual void createLabels(const Point& origin, float contentScaleFactor, TextureCache* cache) = 0;

    /// Release the labels; nothing is shown until `createLabels`.
    virtual void releaseLabels() = 0;

    /// Count one frame of `deltaTime` seconds and queue the labels on `renderer`.
    virtual void draw(CommandRenderer* renderer, float deltaTime) = 0;

    /// Wall time of the last frame's drawing.
    virtual void setSecondsPerFrame(float seconds) = 0;
};

} // namespace engine
