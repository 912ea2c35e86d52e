#pragma once
/// A zeroed array that reports a lack of memory instead of throwing: the
/// particle systems size theirs from counts that callers choose.
///
/// Usage:
/// \code
/// std::unique_ptr<TexturedQuad[]> quads = makeZeroedArray<TexturedQuad>(count, "ParticleSystemQuad");
/// if (!quads)
///     return false; // already logged
/// \endcode

#include "engine/base/Log.h"

#include <cstddef>
#include <memory>
#include <new>

namespace engine {

/// `count` value-initialised elements (count ≥ 0), null (logged as "`who`: …")
/// when memory runs out.
template <class T>
std::unique_ptr<T[]> makeZeroedArray(int count, const char* who)
{
    std::unique_ptr<T[]> array(new (std::nothrow) T[static_cast<std::size_t>(count)]());
    if (!array)
        log("%s: no memory for %d elements of %zu bytes", who, count, sizeof(T));
    return array;
}

} // namespace engine
