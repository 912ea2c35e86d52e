#pragma once
/// A library's own function behind a test's stand-in for it: the stand-ins
/// that pass their calls on (the open gate, the file steps, the stepped clock,
/// the played sounds) find the definition that comes after their own. Header
/// only, since they are linked and preloaded as objects and libraries of their own.
///
/// Usage:
/// \code
/// extern "C" int unlink(const char* path) noexcept
/// {
///     tell("unlink", path);
///     return testing_support::nextSymbol<int (*)(const char*)>("unlink")(path);
/// }
/// \endcode

#include <dlfcn.h>

namespace testing_support {

/// The next definition of `name` after the calling library's; null when none.
/// Hidden, so that each library calls its own copy: "next" counts from the
/// library the call comes from, and another library's copy would count from there.
template <typename Function>
__attribute__((visibility("hidden"))) Function nextSymbol(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace testing_support
