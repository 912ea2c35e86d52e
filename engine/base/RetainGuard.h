#pragma once
/// Scoped reference helpers for code that holds a Ref across calls that may
/// drop the last other reference to it.
///
/// Usage:
/// \code
/// RetainGuard keep(child);       // child survives its own callbacks
/// child->onExit();
/// assignRetained(_userObject, object); // retain new, release old, store
/// \endcode

#include "engine/base/Ref.h"

namespace engine {

class RetainGuard {
public:
    /// Retain `object` (not null) until the guard goes out of scope.
    explicit RetainGuard(Ref* object) : _object(object) { _object->retain(); }
    ~RetainGuard() { _object->release(); }

    RetainGuard(const RetainGuard&) = delete;
    RetainGuard& operator=(const RetainGuard&) = delete;

private:
    Ref* _object;
};

/// Store `value` in the retaining `slot`: retains the new object before it
/// releases the old, so storing the object already held is safe. Either may be null.
template <class T>
void assignRetained(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

} // namespace engine
