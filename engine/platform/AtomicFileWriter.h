#pragma once
/// Writing a file that is, at every moment, either its old self or the whole
/// new one, and never written through something planted at its name.
///
/// The bytes go to a temporary file of a fresh unique name in the target's
/// folder, created exclusively (`mkostemp`: a link, FIFO or device already at
/// that name is never opened, let alone followed). `commit` flushes and syncs
/// it, renames it over the target (which replaces a link at the target, not
/// what the link points at) and syncs the folder so that the rename lasts.
/// Until `commit` succeeds the target is untouched; the destructor removes a
/// temporary file that was not committed. The temporary name starts with a
/// dot and the target's name, so it never collides with a plain file name.
///
/// Usage:
/// \code
/// if (!AtomicFileWriter::writeFile(folder + "save.dat", bytes))
///     ...;                                   // logged; the old file is kept
///
/// AtomicFileWriter file(folder + name);      // written piece by piece
/// bool ok = file.open() && file.write(data, size) && file.commit();
///
/// AtomicFileWriter::replaceWithLink(folder + "save.dat", folder + "save.dat.bak");
/// \endcode

#include <cstddef>
#include <string>

namespace engine::platform {

class AtomicFileWriter {
public:
    /// Prepare to replace the file at `path`; nothing is touched yet.
    explicit AtomicFileWriter(std::string path);
    /// Removes the temporary file unless it was committed.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Write `bytes` to `path` in one go as described above; false (logged)
    /// when the old file, if any, is still in place.
    [[nodiscard]] static bool writeFile(const std::string& path, const std::string& bytes);

    /// Create the temporary file; false (logged) when the folder refuses.
    [[nodiscard]] bool open();

    /// Append `length` bytes; false (logged) when they could not all be written.
    [[nodiscard]] bool write(const void* bytes, std::size_t length);

    /// Sync the temporary file and rename it over the target; false (logged,
    /// the temporary file removed) when the target keeps its old content.
    [[nodiscard]] bool commit();

    /// Make `path` a second name of the regular file `existing`, replacing
    /// what stands at `path` in one step: a hard link to a new temporary name
    /// of this class's shape beside `path`, then a rename over it. At every
    /// moment `path` is its old self or `existing`; a kill in between leaves
    /// only a temporary name, which `removeLeftovers` takes. A `path` that
    /// already is a name of `existing` is left as it is. False (logged) when
    /// `path` is unchanged.
    [[nodiscard]] static bool replaceWithLink(const std::string& existing, const std::string& path);

    /// The file this writer replaces.
    const std::string& path() const { return _path; }

    /// Remove from `folder` the temporary files that writers left behind when
    /// their process was killed before `commit`: those made for the target
    /// named `target` in that folder, or for any target when `target` is
    /// empty. Only regular files of exactly this class's name shape go; a link
    /// is never followed nor removed. Safe only while no other process may be
    /// writing there (the caller holds the profile's lock). Returns how many
    /// were removed; a folder that cannot be read has none.
    static int removeLeftovers(const std::string& folder, const std::string& target = std::string());

private:
    void discard();

    std::string _path;
    std::string _temporaryPath;
    int _fd = -1;
};

} // namespace engine::platform
