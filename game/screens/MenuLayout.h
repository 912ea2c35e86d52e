#pragma once
/// Pieces the main menu's content layers (quest list, equipment, volumes)
/// build alike: labels in the game's bitmap font, the slide-in from the left
/// and the "window.png" frames.
///
/// Each helper logs and gives null when the font or frame is missing, so a
/// screen goes on without the piece rather than crashing.
///
/// Usage:
/// \code
/// addKanaLabel(window, "BGM", {1.0f, 0.5f}, {75, 185});
/// slideInFromLeft(this);   // from one visible width off to the left, in 0.5 s
/// \endcode

#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "game/ui/ExTableView.h"

#include <string>

namespace engine {
class Label;
class Node;
namespace extension {
class Scale9Sprite;
} // namespace extension
} // namespace engine

/// A new label in "kana.dat" showing `text` (UTF-8) with `anchor`, at
/// `position`, scaled by `scale`, added to `parent`; null (logged where the
/// font failed) and nothing added without the font.
engine::Label* addKanaLabel(engine::Node* parent, const std::string& text, const engine::Point& anchor,
                            const engine::Point& position, float scale = 1.0f);

/// A new autoreleased nine-slice "window.png" of `size`; null (logged) without the frame.
engine::extension::Scale9Sprite* makeWindow(const engine::Size& size);

/// Put `layer` one visible width to the left and ease it back to (0, 0) in 0.5 s.
void slideInFromLeft(engine::Node* layer);

/// The quest and staff lists: `count` cells of 250 × 56 filling bottom-up
/// (index 0 at the bottom) in a view 254 wide and `height` high, with its
/// scroll bar, placed left of the centre at the bottom of the visible area and
/// left alone by the skip. Null (logged) when it cannot be made.
ExTableView* makeMenuList(float height, int count, ExTableView::CellFactory factory,
                          ExTableView::CellTouchedCallback touched);
