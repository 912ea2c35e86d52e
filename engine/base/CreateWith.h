#pragma once
/// The one shape of a `create()`: a new object (made by the caller, whose
/// constructors are usually protected), its initialiser, then either
/// autoreleased or deleted with a log line naming the caller.
///
/// Usage:
/// \code
/// ExSprite* ExSprite::create(const std::string& name, const Point& position)
/// {
///     return createWith("ExSprite::create", new ExSprite(), [&](ExSprite* s) { return s->initWithFrameAt(name, position); });
/// }
/// \endcode

#include "engine/base/Log.h"

namespace engine {

/// `object` (new, owned by this call) run through `init`; autoreleased when
/// `init` returns true, else deleted and logged as "`who`: init failed" and
/// null returned.
template <class T, class Init>
T* createWith(const char* who, T* object, Init init)
{
    if (!init(object)) {
        log("%s: init failed", who);
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
