#pragma once
/// Reading a whole file into memory in one buffer.
///
/// `readWholeFile` is for assets and other outside files: a link is followed,
/// but only a regular file at its end is read, and a FIFO is never waited on.
/// `readOwnFile` is for the files the system wrote itself (the save, the
/// settings store): it opens without blocking and without following a link,
/// uses only what `fstat` calls a regular file, and takes a size cap from its
/// caller, so a link, FIFO or device put where such a file belongs is refused
/// at once instead of being read through, waited on or read for ever.

#include <cstddef>
#include <string>

namespace engine::platform {

/// Largest file `readWholeFile` accepts: what a signed 32-bit size can hold.
constexpr size_t MAX_WHOLE_FILE_SIZE = 0x7FFFFFFF;

/// Read the file at `path` whole into a new `malloc`ed buffer that the caller
/// frees with `free`; `*size` receives its length. The path may be a link, but
/// what it leads to is opened without waiting and used only when it is a
/// regular file. Returns null with `*size` 0 when the file is missing, cannot
/// be opened, is a FIFO, a device, a socket or a folder, is empty, is larger
/// than MAX_WHOLE_FILE_SIZE or cannot be read to its end. Logs nothing:
/// `problem` receives the line that names the file and says why ("refused
/// '...': it is empty"), for the caller to log once however often the file
/// is asked for; it is "" after a read and for a missing file (callers probe
/// for files this way).
unsigned char* readWholeFile(const std::string& path, size_t* size, std::string& problem);

/// Why `readWholeFile` would refuse `path` ("it is missing", "it is a FIFO",
/// "it is empty", ...), or "" when it would read it; logs nothing, never waits.
/// For a caller that tells the player which of its files stopped it.
std::string wholeFileProblem(const std::string& path);

/// What `readOwnFile` found at its path.
enum class OwnFileStatus {
    OK,        ///< the bytes were read
    MISSING,   ///< nothing is there
    REFUSED,   ///< a link, FIFO, device, socket or folder is there
    TOO_LARGE, ///< a regular file over the cap is there
    FAILED,    ///< it could not be opened or read (permissions, I/O)
};

/// Read the regular file at `path`, at most `maxSize` bytes, into `bytes`
/// (emptied unless the result is OK). Everything but MISSING is logged.
OwnFileStatus readOwnFile(const std::string& path, size_t maxSize, std::string& bytes);

} // namespace engine::platform
