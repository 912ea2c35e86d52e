#pragma once
/// The screens' catch-all for touches: a swallowing one-by-one listener that
/// claims every touch reaching it and acts when the touch is released (a
/// press, a move or a cancel does nothing). With scene-graph priority for the
/// screen's own layer it hears only what the widgets above it let through.
///
/// Usage:
/// \code
/// addReleaseListener(this, [this] { finish(); }); // the listener calls back while `this` lives
/// \endcode

#include <functional>

namespace engine {
class Node;
} // namespace engine

/// Register the listener for `node` (scene-graph priority); `onRelease` runs
/// at each release. The node's dispatcher removes it when the node goes.
void addReleaseListener(engine::Node* node, std::function<void()> onRelease);
