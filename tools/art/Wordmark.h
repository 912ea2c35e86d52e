// The game's name drawn as candy letters, one piece colour per letter; the
// splash logo and the title frame share it.
#pragma once

#include <string>

namespace art {

class Canvas;

/// Draw "Zorvelle" centred on (cx, cy) with letters `size` pixels high.
void drawWordmark(Canvas& canvas, double cx, double cy, double size);

} // namespace art
