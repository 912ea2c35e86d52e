#pragma once
/// Reading a whole file into memory in one buffer.

#include <cstddef>
#include <string>

namespace engine::platform {

/// Largest file `readWholeFile` accepts: what a signed 32-bit size can hold.
constexpr size_t MAX_WHOLE_FILE_SIZE = 0x7FFFFFFF;

/// Read the file at `path` whole into a new `malloc`ed buffer that the caller
/// frees with `free`; `*size` receives its length. Returns null with `*size` 0
/// when the file cannot be opened, is a folder, is empty, is larger than
/// MAX_WHOLE_FILE_SIZE or cannot be read to its end (the last three are logged;
/// a missing file is not, since callers probe for files this way).
unsigned char* readWholeFile(const std::string& path, size_t* size);

} // namespace engine::platform
