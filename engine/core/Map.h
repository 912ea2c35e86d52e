#pragma once
/// A hash map from keys to reference-counted pointers that retains its values.
///
/// Every value it stores is retained once and released once when it is
/// dropped (erase, replacement, clear, destruction). Null values are refused
/// with a log line. Iteration follows the hash order. Main thread only.
///
/// Usage:
/// \code
/// Map<std::string, FontConfig*> configs;
/// configs.insert("title.fnt", config);          // retained
/// if (FontConfig* found = configs.at("title.fnt")) ...
/// configs.erase("title.fnt");                   // released
/// \endcode

#include "engine/base/Fail.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class Map {
public:
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;

    /// The same entries, each value retained once more.
    Map(const Map& other) : _data(other._data)
    {
        for (const auto& entry : _data)
            entry.second->retain();
    }

    /// Takes the other map's references; the other is left empty.
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    /// The new values are retained before the old ones are released.
    Map& operator=(const Map& other)
    {
        if (this != &other) {
            Map copy(other);
            swap(copy);
        }
        return *this;
    }

    Map& operator=(Map&& other) noexcept
    {
        if (this != &other) {
            Map taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    /// Releases every value.
    ~Map()
    {
        // Checked here rather than on the class, which may be declared with an incomplete type.
        static_assert(std::is_pointer_v<V> && std::is_base_of_v<Ref, std::remove_pointer_t<V>>,
                      "Map holds pointers to Ref-derived objects");
        clear();
    }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator find(const K& key) const { return _data.find(key); }

    /// The value stored under `key`, null when there is none.
    V at(const K& key) const
    {
        auto found = _data.find(key);
        return found == _data.end() ? nullptr : found->second;
    }

    bool contains(const K& key) const { return _data.count(key) != 0; }

    /// Every key, in iteration order.
    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& entry : _data)
            result.push_back(entry.first);
        return result;
    }

    /// Store `value` under `key` and retain it, replacing (and releasing) the
    /// value stored there before.
    void insert(const K& key, V value)
    {
        if (!value)
            ENGINE_FAIL_VOID("refused a null value");
        // Retained before the old value goes, so inserting the value already
        // stored under the key never frees it.
        value->retain();
        auto [slot, added] = _data.emplace(key, value);
        if (added)
            return;
        V old = slot->second;
        slot->second = value;
        old->release();
    }

    /// Remove and release the value stored under `key`; false when there is none.
    bool erase(const K& key)
    {
        auto found = _data.find(key);
        if (found == _data.end())
            return false;
        V value = found->second;
        _data.erase(found);
        value->release();
        return true;
    }

    /// Release every value and empty the map.
    void clear()
    {
        // Emptied first: destructors run by the releases see an empty map.
        std::unordered_map<K, V> dropped;
        dropped.swap(_data);
        for (const auto& entry : dropped)
            entry.second->release();
    }

    void swap(Map& other) noexcept { _data.swap(other._data); }

private:
    std::unordered_map<K, V> _data;
};

} // namespace engine
