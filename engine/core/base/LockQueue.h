#pragma once
// A first-in-first-out queue whose every operation holds the queue's own lock.

#include <cstddef>
#include <deque>
#include <mutex>
#include <stdexcept>

template <class T>
class LockQueue {
public:
    // std::deque has no reserve; the capacity is a hint only.
    explicit LockQueue(std::size_t initialCapacity = 0) { (void)initialCapacity; }

    int Count() const {
        std::lock_guard lock(_mutex);
        return static_cast<int>(_items.size());
    }
    void Enqueue(T item) {
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }
    // Throws std::runtime_error "Queue empty." when there is nothing to take.
    T Dequeue() {
        std::lock_guard lock(_mutex);
        if (_items.empty()) throw std::runtime_error("Queue empty.");
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }

private:
    mutable std::mutex _mutex;
    std::deque<T> _items;
};
