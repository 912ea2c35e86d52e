// The review picture of a sheet: every frame on a checkerboard with its name
// underneath, small frames enlarged, so the art can be judged at a glance.
#pragma once

#include <string>
#include <vector>

namespace sheet {

class FrameImage;

class ContactSheet {
public:
    /// Draw `frames` and write the picture to `path`; false on a write failure.
    [[nodiscard]] static bool write(const std::vector<FrameImage>& frames, const std::string& path);
};

} // namespace sheet
