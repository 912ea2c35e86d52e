#pragma once
/// The stack of autorelease pools and the current one.
///
/// The base pool "engine autorelease pool" stands on the stack twice, so that a
/// temporary pool popped off the top hands the current role back to it and the
/// base pool is never popped away by accident.

#include <cstddef>
#include <deque>

namespace engine {

class AutoreleasePool;

class PoolManager {
public:
    /// The singleton, made with its base pool on the first call.
    static PoolManager* getInstance();

    /// Destroy the singleton and every pool on its stack.
    static void destroyInstance();

    /// Where `Ref::autorelease` puts objects.
    AutoreleasePool* getCurrentPool() const { return _currentPool; }

    /// Push `pool` and make it current (pools do this themselves when constructed).
    void push(AutoreleasePool* pool);

    /// Remove the top entry; the entry below becomes current while more than one remains.
    void pop();

    /// Number of entries on the stack.
    size_t getStackSize() const { return _poolStack.size(); }

private:
    PoolManager() = default;
    ~PoolManager();

    std::deque<AutoreleasePool*> _poolStack;
    AutoreleasePool* _currentPool = nullptr;
};

} // namespace engine
