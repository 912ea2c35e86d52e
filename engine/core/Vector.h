#pragma once
/// A dynamic array of reference-counted pointers that retains what it holds.
///
/// Every pointer it receives (push, insert, copy) is retained once; every
/// pointer it drops (erase, clear, destruction) is released once, in element
/// order. Null pointers are refused with a log line. Growth and capacity are
/// those of std::vector. Main thread only, like reference counts.
///
/// Usage:
/// \code
/// Vector<Node*> items;
/// items.reserve(4);
/// items.pushBack(Node::create());   // retained; the pool's reference goes at the frame's end
/// items.pushBack(items.at(0));      // appending an element of the same vector is safe
/// items.eraseObject(items.back());  // released
/// \endcode

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class Vector {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;

    /// An empty vector with room for `capacity` elements.
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }

    /// The same pointers, each retained once more.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }

    /// Takes the other vector's references; the other is left empty.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    /// The new elements are retained before the old ones are released, so
    /// elements held by both survive.
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }

    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            Vector taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    /// Releases every element in order.
    ~Vector()
    {
        // Checked here rather than on the class: a node's children are declared
        // while the node type is still incomplete.
        static_assert(std::is_pointer_v<T> && std::is_base_of_v<Ref, std::remove_pointer_t<T>>,
                      "Vector holds pointers to Ref-derived objects");
        clear();
    }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    std::size_t capacity() const { return _data.capacity(); }

    /// Make room for `capacity` elements without changing the contents.
    void reserve(std::size_t capacity) { _data.reserve(capacity); }

    /// The element at `index`; the index must be below `size`.
    T at(std::size_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    /// Index of the first element equal to `object`, -1 when absent.
    std::ptrdiff_t getIndex(T object) const
    {
        auto found = std::find(_data.begin(), _data.end(), object);
        return found == _data.end() ? -1 : found - _data.begin();
    }

    bool contains(T object) const { return getIndex(object) >= 0; }

    /// Retain `object` and append it.
    void pushBack(T object)
    {
        // `object` is a copy, so an element of this vector stays valid while the storage grows.
        if (!accepts(object, "pushBack"))
            return;
        object->retain();
        _data.push_back(object);
    }

    /// Retain `object` and insert it before `index` (at most `size`).
    void insert(std::size_t index, T object)
    {
        if (!accepts(object, "insert"))
            return;
        object->retain();
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }

    /// Remove the element at `index` (below `size`) and release it.
    void erase(std::size_t index)
    {
        // Erased before it is released: a destructor run by the release sees a consistent vector.
        T object = _data[index];
        _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }

    /// Remove and release the first element equal to `object`; false when absent.
    bool eraseObject(T object)
    {
        const std::ptrdiff_t index = getIndex(object);
        if (index < 0)
            return false;
        erase(static_cast<std::size_t>(index));
        return true;
    }

    /// Remove and release the last element; the vector must not be empty.
    void popBack() { erase(_data.size() - 1); }

    /// Release every element in order and free the storage.
    void clear()
    {
        // Emptied first: destructors run by the releases see an empty vector.
        std::vector<T> dropped;
        dropped.swap(_data);
        for (T object : dropped)
            object->release();
    }

    void swap(Vector& other) noexcept { _data.swap(other._data); }

    /// Sort with `less`, keeping elements with equal keys in their current order.
    template <class Less>
    void stableSort(Less less)
    {
        std::stable_sort(_data.begin(), _data.end(), less);
    }

private:
    static bool accepts(T object, const char* operation)
    {
        if (object)
            return true;
        ENGINE_FAIL(false, "%s refused a null element", operation);
    }

    void retainAll()
    {
        for (T object : _data)
            object->retain();
    }

    std::vector<T> _data;
};

} // namespace engine
