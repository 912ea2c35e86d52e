#pragma once
/// The screen's dots per inch, for turning distances on the screen into
/// physical lengths.
///
/// Usage:
/// \code
/// float inches = pixels / engine::getScreenDpi();
/// \endcode

namespace engine {

/// The primary monitor's horizontal DPI from its width in pixels and in
/// millimetres, worked out once and then cached. 96 when the monitor or its
/// physical size is unknown (no display, or a reported width of 0 mm).
int getScreenDpi();

/// `pixelsAcross` × 25.4 / `millimetresAcross`, truncated; 96 when either is
/// not positive.
int dpiFromScreenWidth(int pixelsAcross, int millimetresAcross);

} // namespace engine
