// One frame read from an art program's output: its name and its pixels.
#pragma once

#include <cairo.h>
#include <string>
#include <vector>

namespace sheet {

class FrameImage {
public:
    FrameImage(std::string name, cairo_surface_t* surface);
    ~FrameImage();
    FrameImage(FrameImage&& other) noexcept;
    FrameImage(const FrameImage&) = delete;
    FrameImage& operator=(const FrameImage&) = delete;
    FrameImage& operator=(FrameImage&&) = delete;

    const std::string& name() const { return _name; }
    cairo_surface_t* surface() const { return _surface; }
    int width() const;
    int height() const;

    /// Every frame named by the list files (one name a line, the PNG beside
    /// the list). False, with a message, when a list or an image cannot be read
    /// or a name comes twice.
    [[nodiscard]] static bool loadLists(const std::vector<std::string>& listPaths, std::vector<FrameImage>& frames);

private:
    std::string _name;
    cairo_surface_t* _surface;
};

} // namespace sheet
