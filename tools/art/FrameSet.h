// The frames one art program makes: each is written as NAME (a PNG) into the
// output folder, and the folder gets GROUP.list naming them, one a line, which
// the sheet packer reads.
#pragma once

#include <string>
#include <vector>

namespace art {

class Canvas;

class FrameSet {
public:
    FrameSet(std::string folder, std::string group);

    /// Write `canvas` as the frame `name` (for example "gummle0.png").
    void add(const std::string& name, const Canvas& canvas);
    /// Write the list and print what was made; the process exit code.
    [[nodiscard]] int finish() const;

private:
    std::string _folder;
    std::string _group;
    std::vector<std::string> _names;
    bool _failed = false;
};

/// The outline of every art program: read the output folder from the command
/// line, let `draw` add the frames, write the list. Returns the exit code.
int runArtProgram(int argc, char** argv, const char* group, void (*draw)(FrameSet&));

} // namespace art
