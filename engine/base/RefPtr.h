#pragma once
/// The one owning handle for a reference-counted member or local: it holds one
/// reference of its own and gives it back when it is reset or destroyed.
///
/// Copying a handle takes one more reference, moving one hands its reference
/// over, so a copy can never release what it did not retain. A raw pointer goes
/// in only by name: `reset` retains it (the holder shares the object), `adopt`
/// takes over a reference the caller already owns (a fresh `new`).
///
/// Usage:
/// \code
/// RefPtr<Texture2D> _texture;          // member: released with its owner
/// _texture.reset(texture);             // retain the new one, release the old
/// RefPtr<Node> keep(child);            // child survives its own callbacks
/// auto frame = RefPtr<SpriteFrame>::adopt(new SpriteFrame());
/// _view.take()->end();                 // end() gives back the reference itself
/// \endcode

#include <cstddef>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}

    /// Retain `object` (may be null) until the handle lets it go.
    explicit RefPtr(T* object) : _object(object)
    {
        if (_object)
            _object->retain();
    }

    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}

    ~RefPtr()
    {
        if (_object)
            _object->release();
    }

    RefPtr& operator=(const RefPtr& other)
    {
        reset(other._object);
        return *this;
    }

    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other)
            replace(std::exchange(other._object, nullptr));
        return *this;
    }

    /// A handle that owns the reference the caller held (no retain).
    static RefPtr adopt(T* object)
    {
        RefPtr handle;
        handle._object = object;
        return handle;
    }

    /// Hold `object` (may be null) instead: it is retained before the old one is
    /// released, so resetting to the object already held is safe.
    void reset(T* object = nullptr)
    {
        if (object == _object)
            return;
        if (object)
            object->retain();
        replace(object);
    }

    /// Hand the held reference to the caller, who now owns it; the handle
    /// holds nothing. The counterpart of `adopt`.
    [[nodiscard]] T* take() noexcept { return std::exchange(_object, nullptr); }

    T* get() const noexcept { return _object; }
    T* operator->() const noexcept { return _object; }
    T& operator*() const noexcept { return *_object; }
    explicit operator bool() const noexcept { return _object != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) noexcept { return a._object == b._object; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) noexcept { return a._object != b._object; }
    friend bool operator==(const RefPtr& a, const T* b) noexcept { return a._object == b; }
    friend bool operator!=(const RefPtr& a, const T* b) noexcept { return a._object != b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a._object == nullptr; }
    friend bool operator!=(const RefPtr& a, std::nullptr_t) noexcept { return a._object != nullptr; }

private:
    // Stores first, releases after: the old object's destructor may reach this
    // handle again (an owner torn down through its own child) and must find it
    // already holding the new value.
    void replace(T* object)
    {
        T* old = std::exchange(_object, object);
        if (old)
            old->release();
    }

    T* _object = nullptr;
};

} // namespace engine
