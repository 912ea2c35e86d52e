#pragma once
/// Switches GL's scissor test for nodes that clip their children to a box.
///
/// The box itself is set in points through the GL view (`setScissorInPoints`),
/// which knows the viewport and the design scale; only the switch is GL state
/// of its own. Call it from a render command's callback, while the renderer
/// draws, so that it takes effect between the commands queued around the
/// clipped children. Main thread only.
///
/// Usage:
/// \code
/// _beforeDraw.callback = [] { ScissorTest::setEnabled(true); };
/// _afterDraw.callback = [] { ScissorTest::setEnabled(false); };
/// \endcode

namespace engine::ScissorTest {

/// Turn GL_SCISSOR_TEST on or off.
void setEnabled(bool enabled);

} // namespace engine::ScissorTest
