#pragma once
/// The screens' catch-alls that act on a release. For touches: a swallowing
/// one-by-one listener that claims every touch reaching it and acts when the
/// touch is released (a press, a move or a cancel does nothing); with
/// scene-graph priority for the screen's own layer it hears only what the
/// widgets above it let through. For keys: each release of one key.
///
/// Usage:
/// \code
/// addReleaseListener(this, [this] { finish(); }); // the listener calls back while `this` lives
/// addKeyReleaseListener(this, engine::EventKeyboard::KeyCode::KEY_BACKSPACE, [this] { leave(); });
/// \endcode

#include "engine/core/events/EventKeyboard.h"

#include <functional>

namespace engine {
class Node;
} // namespace engine

/// Register the listener for `node` (scene-graph priority); `onRelease` runs
/// at each release. The node's dispatcher removes it when the node goes.
void addReleaseListener(engine::Node* node, std::function<void()> onRelease);

/// Register a keyboard listener for `node` (scene-graph priority); `onRelease`
/// runs at each release of `key`. The node's dispatcher removes it when the node goes.
void addKeyReleaseListener(engine::Node* node, engine::EventKeyboard::KeyCode key, std::function<void()> onRelease);
