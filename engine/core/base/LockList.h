#pragma once
// A list whose every operation holds the list's own lock. A Count followed by
// another call is not atomic.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

template <class T>
class LockList {
public:
    explicit LockList(std::size_t initialCapacity = 0) { _items.reserve(initialCapacity); }

    int Count() const {
        std::lock_guard lock(_mutex);
        return static_cast<int>(_items.size());
    }
    void Add(T item) {
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }
    // Removes the first equal item; whether there was one.
    bool Remove(const T& item) {
        std::lock_guard lock(_mutex);
        auto found = std::find(_items.begin(), _items.end(), item);
        if (found == _items.end()) return false;
        _items.erase(found);
        return true;
    }

private:
    mutable std::mutex _mutex;
    std::vector<T> _items;
};
