#pragma once
/// Small helpers the game's screens share: the Japanese texts' code page,
/// colours in HSV, sprites set from frames or files, animations from frame
/// names, the splash logo, a node's descendants and the mouse position.
///
/// None of them crashes on a missing frame or file: they log the name and
/// leave the sprite as it was (or give null where they make something).
/// Main thread only.
///
/// Usage:
/// \code
/// setSpriteFrameByName(piece, "gummle3.png");
/// heroine->runAction(createAnimate(-1, 0.1f, {"cocoa00", "cocoa01", "cocoa02"}));
/// label->setColor(hsvToRgb({180, 100, 100}));
/// \endcode

#include "engine/base/Color3B.h"
#include "engine/base/Point.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animate;
class BezierTo;
class EventMouse;
class Node;
class Sprite;
} // namespace engine

/// A colour by hue (degrees; 360 and more wrap), saturation and value (0..255).
struct Hsv {
    std::uint32_t hue = 0;
    std::uint8_t saturation = 0;
    std::uint8_t value = 0;
};

/// `ansi` (code page 932 bytes) as UTF-8; "" for null or invalid bytes (logged).
std::string ansiToUtf8(const char* ansi);

/// `colour` as red, green and blue bytes, each rounded to nearest.
engine::Color3B hsvToRgb(const Hsv& colour);

/// Show the sprite-frame cache's frame `name` on `sprite`: its texture and its
/// rectangle, unrotated and untrimmed (offset and original size are not used).
void setSpriteFrameByName(engine::Sprite* sprite, const std::string& name);

/// Show the whole image `fileName` (through the texture cache) on `sprite`.
void setSpriteTextureFromFile(engine::Sprite* sprite, const std::string& fileName);

/// A new autoreleased animate action over the cache's frames `frameNames`, one
/// `delay` each, played `loops` times (a negative count plays as good as
/// forever) and giving the sprite its earlier frame back at the end. A missing
/// frame is logged and skipped.
engine::Animate* createAnimate(int loops, float delay, const std::vector<std::string>& frameNames);

/// A new autoreleased curve to the absolute `end` through the two control points.
engine::BezierTo* createBezierTo(float duration, const engine::Point& end, const engine::Point& control1,
                                 const engine::Point& control2);

/// A new autoreleased sprite of "logo.dat" at `position`, smoothly filtered;
/// null (logged) when the image cannot be loaded.
engine::Sprite* createLogoSprite(const engine::Point& position);

/// The descendants of `node` down to `depth` levels: for each child in order,
/// first its own descendants to depth - 1, then the child. Depth 0 (or a null
/// node) gives none, depth 1 the children. The vector retains each node.
engine::Vector<engine::Node*> collectDescendants(engine::Node* node, int depth);

/// The cursor in design points (origin bottom left) over the Director's view;
/// (0, 0) without a view, or when the window reports the cursor at exactly (0, 0).
engine::Point getMouseLocationInView();

/// Where the cursor of the mouse event `event` stands in design points
/// (origin bottom left) over the Director's view; none without a view, or
/// while the view has no scale to divide by.
std::optional<engine::Point> getEventLocationInView(const engine::EventMouse& event);
