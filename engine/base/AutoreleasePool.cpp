#include "engine/base/AutoreleasePool.h"

#include "engine/base/PoolManager.h"
#include "engine/base/Ref.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
constexpr size_t RESERVED_ENTRIES = 150;
}

AutoreleasePool::AutoreleasePool(std::string name)
    : _name(std::move(name))
{
    _managedObjects.reserve(RESERVED_ENTRIES);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    // No later clear will come: what the releases autorelease meanwhile lands
    // here again, and goes before the pool does.
    while (!_managedObjects.empty())
        clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    // The releases below may run destructors that autorelease more objects into
    // this pool; they land in the fresh list and are released by the next clear.
    std::vector<Ref*> releasing;
    releasing.reserve(RESERVED_ENTRIES);
    releasing.swap(_managedObjects);
    for (Ref* object : releasing)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

} // namespace engine
