#pragma once
/// A named list of references to drop later.
///
/// Each entry is one reference the pool owns; the same object may stand in it
/// several times. The only pool of the system is the PoolManager's base pool,
/// which the Director clears once per frame.

#include <string>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    /// Make a pool named `name`; it pushes itself on the PoolManager and becomes current.
    explicit AutoreleasePool(std::string name);
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    /// Clears the pool until it stays empty (what the releases autorelease
    /// goes too), then pops it from the PoolManager.
    ~AutoreleasePool();

    /// Take over one reference to `object` (no retain).
    void addObject(Ref* object);

    /// Release every entry once, first added first, and empty the list.
    /// Objects autoreleased by the destructors this runs wait for the next clear.
    void clear();

    /// Whether `object` stands in the pool.
    bool contains(const Ref* object) const;

    /// Number of entries.
    size_t size() const { return _managedObjects.size(); }

    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
};

} // namespace engine
