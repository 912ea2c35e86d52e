#pragma once
/// Counts the FreeType faces the engine opens, so a test can tell a font made
/// again from one kept: comparing the addresses of fonts cannot, since the
/// allocator hands a freed font's address to the next one.

namespace testing_support {

/// Faces opened in this process so far, from installed font files and from memory.
int facesOpened();

} // namespace testing_support
