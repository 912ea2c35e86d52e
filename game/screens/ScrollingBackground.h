#pragma once
/// The tiled background the menu and the play screen scroll under
/// everything else: "bg.png" moving (−16, 8) points a second, tinted with the
/// screen's colour, left where it is by a skip's restore of base states.
///
/// The tile has no translucent texel and the grid always covers the visible
/// area, so the tiles are drawn without blending: they hide whatever lies
/// under them either way, and blending would only read it back. A fade of
/// the background would need its blending back; no screen fades it.
///
/// Usage:
/// \code
/// if (!addScrollingBackground(this, hsvToRgb({180, 100, 100}), BACKGROUND_Z))
///     return false;
/// \endcode

class ExLoopLayer;

namespace engine {
class Node;
struct Color3B;
} // namespace engine

/// A new scrolling background tinted `tint`, added to `screen` at `zOrder`;
/// null (logged) without the frame.
ExLoopLayer* addScrollingBackground(engine::Node* screen, const engine::Color3B& tint, int zOrder);
