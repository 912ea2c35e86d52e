// Writes the sheet's XML property list: every frame unrotated and untrimmed,
// in the "frame" / "offset" / "rotated" / "sourceSize" layout (format 2).
#pragma once

#include <string>
#include <vector>

namespace sheet {

struct FrameRect {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

class PlistWriter {
public:
    /// The property list text for `frames` on a sheet image named `textureName`.
    static std::string write(const std::vector<FrameRect>& frames, const std::string& textureName,
                             int sheetWidth, int sheetHeight);
};

} // namespace sheet
