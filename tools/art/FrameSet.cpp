/*
 * Collects an art program's frames and turns the run into an exit code: 2 for a wrong argument
 * count, 1 for a frame or list that could not be written, 0 otherwise. A failed frame does not
 * stop the drawing, but it is remembered and keeps the list from being written.
 */
#include "FrameSet.h"

#include "Canvas.h"

#include <cairo.h>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <fstream>

namespace art {

FrameSet::FrameSet(std::string folder, std::string group)
    : _folder(std::move(folder))
    , _group(std::move(group))
{
}

void FrameSet::add(const std::string& name, const Canvas& canvas)
{
    if (!canvas.writePng(_folder + "/" + name))
        _failed = true;
    _names.push_back(name);
}

int FrameSet::finish() const
{
    if (_failed)
        return 1;
    const std::string listPath = _folder + "/" + _group + ".list";
    std::ofstream list(listPath, std::ios::trunc);
    for (const std::string& name : _names)
        list << name << '\n';
    // Flushing brings out write errors while they can still be reported; a failed open is caught
    // here too.
    if (!list.flush()) {
        std::fprintf(stderr, "cannot write %s\n", listPath.c_str());
        return 1;
    }
    std::printf("%s: %zu frames -> %s\n", _group.c_str(), _names.size(), listPath.c_str());
    return 0;
}

int runArtProgram(int argc, char** argv, const char* group, void (*draw)(FrameSet&))
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    FrameSet frames(argv[1], group);
    draw(frames);
    // Text drawing fills Cairo's and fontconfig's caches; they are let go here
    // so that the leak checker sees only what is really lost.
    cairo_debug_reset_static_data();
    FcFini();
    return frames.finish();
}

} // namespace art
