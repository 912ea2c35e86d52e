#pragma once
/// One laid-out letter of a label: which atlas letter it shows, where its
/// top-left corner sits in the label and which quad of its page draws it.

#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/text/AtlasLetter.h"

namespace engine {

struct LabelLetter {
    /// The atlas definition; `definition.valid` false for a line break or a
    /// character the font lacks (neither is drawn).
    AtlasLetter definition;
    /// Top-left corner, in points, in the label's space.
    Point position;
    /// The definition's width and height, in points.
    Size size;
    /// Index of the letter's quad in its page batch; -1 until the quads are written.
    int quadIndex = -1;
};

} // namespace engine
