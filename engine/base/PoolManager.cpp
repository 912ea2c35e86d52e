#include "engine/base/PoolManager.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {
namespace {
PoolManager* instance = nullptr;
}

PoolManager* PoolManager::getInstance()
{
    if (!instance) {
        // Stored before the base pool is made: its constructor pushes itself here.
        instance = new PoolManager();
        auto* basePool = new AutoreleasePool("engine autorelease pool");
        instance->push(basePool);
    }
    return instance;
}

void PoolManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

PoolManager::~PoolManager()
{
    // Each pool's destructor pops once more, so the doubled base entry goes with it.
    while (!_poolStack.empty()) {
        AutoreleasePool* pool = _poolStack.back();
        _poolStack.pop_back();
        delete pool;
    }
}

void PoolManager::push(AutoreleasePool* pool)
{
    _poolStack.push_back(pool);
    _currentPool = pool;
}

void PoolManager::pop()
{
    if (!_poolStack.empty())
        _poolStack.pop_back();
    if (_poolStack.size() > 1)
        _currentPool = _poolStack.back();
}

} // namespace engine
