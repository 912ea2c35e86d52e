#pragma once
/// The pointer the screens draw themselves (the system's is hidden): the
/// sprite "cursor.png", its top-left corner the hot spot, following every
/// move of the mouse through the view's scale. When its screen starts to take
/// input (at once, or at the end of the fade that brings it in) it jumps to
/// where the mouse is then. A skip's restore of base states leaves it where
/// the mouse is.
///
/// Usage:
/// \code
/// ExSprite* cursor = addDrawnCursor(this, CURSOR_Z); // above everything else of the screen
/// if (!cursor)
///     return false;
/// \endcode

class ExSprite;

namespace engine {
class Node;
} // namespace engine

/// A new cursor where the mouse is now, added to `screen` at `zOrder` and
/// moved by a mouse listener of the screen (scene-graph priority, removed when
/// the screen goes); null (logged) without the frame.
ExSprite* addDrawnCursor(engine::Node* screen, int zOrder);
