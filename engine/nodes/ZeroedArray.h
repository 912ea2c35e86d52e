#pragma once
/// A zeroed array that comes back null when memory runs out instead of
/// throwing: the particle systems size theirs from counts that callers choose.
///
/// Usage:
/// \code
/// std::unique_ptr<TexturedQuad[]> quads = makeZeroedArray<TexturedQuad>(count);
/// if (!quads)
///     ENGINE_FAIL(false, "no memory for %d quads", count);
/// \endcode

#include <cstddef>
#include <memory>
#include <new>

namespace engine {

/// `count` value-initialised elements (count ≥ 0), null when memory runs out.
template <class T>
std::unique_ptr<T[]> makeZeroedArray(int count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(count)]());
}

} // namespace engine
