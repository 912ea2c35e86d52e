#pragma once
/// A small per-user store of named string values under key paths, kept in files.
///
/// Key paths use backslashes ("Software\\Vendor\\Product\\"); each key is a folder
/// under the store's root and each value a file holding the value's bytes. The
/// root defaults to <config folder>/<executable name>/registry; tests move it.
///
/// A value is read only from a regular file, never through a link, FIFO or
/// device put in its place, and never beyond the caller's buffer; it is
/// written through a fresh temporary file renamed over the old one.

#include <cstddef>
#include <string>

namespace engine::platform {

enum class RegistryStatus {
    Ok,       ///< the value was read
    NotFound, ///< the key exists but holds no such value
    TooLarge, ///< the value does not fit the caller's buffer
    Error,    ///< the key or value could not be opened or read
};

/// Open the current user's key `keyPath`, creating it and its parents when needed.
bool registryCreateKey(const std::string& keyPath);

/// Read the value `name` of `keyPath` into `buffer` (capacity `size` bytes).
/// On Ok, `length` holds the number of bytes stored, which may fill the whole
/// buffer without a terminating zero.
RegistryStatus registryQueryValue(const std::string& keyPath, const std::string& name,
                                  char* buffer, size_t size, size_t& length);

/// Store `text` and its terminating zero as the value `name` of `keyPath`.
bool registrySetString(const std::string& keyPath, const std::string& name, const std::string& text);

/// Remove the temporary files that writes of values left behind in the store's
/// folders when their process was killed (see AtomicFileWriter::removeLeftovers;
/// links are never followed). Only while no other process may be writing the
/// store. Returns how many were removed.
int registryRemoveLeftovers();

/// Root folder of the store.
std::string registryRoot();

/// Move the store to `folder` (tests); an empty text restores the default.
void setRegistryRoot(const std::string& folder);

} // namespace engine::platform
