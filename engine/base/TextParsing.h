#pragma once
/// Readers of the brace-and-comma texts that sprite sheets store geometry in.
///
/// Each number is read as atof reads it: leading blanks skipped, trailing
/// characters ignored, a piece without a number counts as 0. Malformed text
/// gives the zero value; nothing is logged.
///
/// Usage:
/// \code
/// engine::Rect frame = engine::parseRect("{{0,0},{64,32}}"); // (0, 0, 64, 32)
/// engine::Point offset = engine::parsePoint("{1,2,3}");      // (0, 0): three pieces
/// \endcode

#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"

#include <string>

namespace engine {

/// The point of a text of the form {x,y}; (0, 0) when malformed.
Point parsePoint(const std::string& text);

/// The size of a text of the form {w,h}; (0, 0) when malformed.
Size parseSize(const std::string& text);

/// The rectangle of a text of the form {{x,y},{w,h}}; the zero rectangle when malformed.
Rect parseRect(const std::string& text);

} // namespace engine
