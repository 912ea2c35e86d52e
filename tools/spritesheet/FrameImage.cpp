/*
 * Reads PNG frames named by list files into objects that each own one Cairo surface. Ownership can
 * be moved but not copied, so each surface is released once, by the last object that holds it.
 */
#include "FrameImage.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace sheet {

// Takes over the caller's reference to the surface; the destructor gives it back.
FrameImage::FrameImage(std::string name, cairo_surface_t* surface)
    : _name(std::move(name))
    , _surface(surface)
{
}

FrameImage::~FrameImage()
{
    if (_surface)
        cairo_surface_destroy(_surface);
}

FrameImage::FrameImage(FrameImage&& other) noexcept
    : _name(std::move(other._name))
    , _surface(other._surface)
{
    // Without this, the moved-from object would destroy the surface too, for instance when the
    // frames vector grows.
    other._surface = nullptr;
}

int FrameImage::width() const { return cairo_image_surface_get_width(_surface); }
int FrameImage::height() const { return cairo_image_surface_get_height(_surface); }

bool FrameImage::loadLists(const std::vector<std::string>& listPaths, std::vector<FrameImage>& frames)
{
    // Shared by all lists, so a name may not repeat even across folders.
    std::set<std::string> seen;
    for (const std::string& listPath : listPaths) {
        std::ifstream list(listPath);
        if (!list) {
            std::fprintf(stderr, "cannot read %s\n", listPath.c_str());
            return false;
        }
        // Keeps the slash: "out/a.txt" gives "out/". Without a slash, npos + 1 wraps to 0 and the
        // folder is empty.
        const std::string folder = listPath.substr(0, listPath.find_last_of('/') + 1);
        std::string name;
        while (std::getline(list, name)) {
            if (name.empty())
                continue;
            if (!seen.insert(name).second) {
                std::fprintf(stderr, "frame %s comes twice\n", name.c_str());
                return false;
            }
            cairo_surface_t* surface = cairo_image_surface_create_from_png((folder + name).c_str());
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                std::fprintf(stderr, "cannot read %s%s\n", folder.c_str(), name.c_str());
                // Cairo reports a failed load through an error surface rather than null, and that
                // is released like any other.
                cairo_surface_destroy(surface);
                return false;
            }
            frames.emplace_back(name, surface);
        }
    }
    return true;
}

} // namespace sheet
