/*
 * Keeps the count inside the object itself, so a call to release may destroy it and the caller
 * must not touch it afterwards.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"

#include <atomic>
#include <cassert>

namespace engine {
namespace {
// fetch_add returns the old value, so the first object gets 0 + 1 = 1.
std::atomic<unsigned int> lastObjectId{0};
}

Ref::Ref()
    : _referenceCount(1)
    , _objectId(lastObjectId.fetch_add(1, std::memory_order_relaxed) + 1)
    , _scriptObjectId(0)
{
}

Ref::~Ref() = default;

void Ref::retain()
{
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "released more often than retained");
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace engine
