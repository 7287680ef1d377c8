#pragma once
// A binary min-heap under its own lock, so that it may be shared between
// threads. T compares itself with another T through CompareTo (negative:
// first); a shared_ptr<T> is ordered by its pointee and removed by identity.
// Equal keys never move on insertion.
//
//   PriorityQueue<std::shared_ptr<VoDownload>> queue(128);
//   queue.Enqueue(download);
//   if (queue.Count() > 0) next = queue.Dequeue();

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class PriorityQueue {
public:
    PriorityQueue() = default;
    explicit PriorityQueue(int size) { _data.reserve(size > 0 ? static_cast<std::size_t>(size) : 0); }

    void Enqueue(T item) {
        std::lock_guard<std::mutex> lock(_lock);
        _data.push_back(std::move(item));
        SiftUp(_data.size() - 1);
    }

    // Throws std::out_of_range on an empty queue.
    T Dequeue() {
        std::lock_guard<std::mutex> lock(_lock);
        if (_data.empty()) throw std::out_of_range("PriorityQueue is empty");
        T front = std::move(_data.front());
        _data.front() = std::move(_data.back());
        _data.pop_back();
        if (!_data.empty()) SiftDown(0);
        return front;
    }

    // Throws std::out_of_range on an empty queue.
    T Peek() const {
        std::lock_guard<std::mutex> lock(_lock);
        if (_data.empty()) throw std::out_of_range("PriorityQueue is empty");
        return _data.front();
    }

    // The first element that is the same object; nothing when absent.
    void Remove(const T& item) {
        std::lock_guard<std::mutex> lock(_lock);
        for (std::size_t k = 0; k < _data.size(); ++k) {
            if (!Same(_data[k], item)) continue;
            _data[k] = std::move(_data.back());
            _data.pop_back();
            if (k < _data.size()) {
                if (k > 0 && Compare(_data[k], _data[(k - 1) / 2]) < 0) {
                    SiftUp(k);
                } else {
                    SiftDown(k);
                }
            }
            return;
        }
    }

    int Count() const {
        std::lock_guard<std::mutex> lock(_lock);
        return static_cast<int>(_data.size());
    }

    // Each item's text and a blank, in storage order, then "count = " and the count.
    std::string ToString() const {
        std::lock_guard<std::mutex> lock(_lock);
        std::string text;
        for (const T& item : _data) text += TextOf(item) + " ";
        return text + "count = " + std::to_string(_data.size());
    }

private:
    static constexpr bool IsPointer = requires(const T& t) {
        *t;
        t.get();
    };

    static int Compare(const T& a, const T& b) {
        if constexpr (IsPointer) {
            return a->CompareTo(*b);
        } else {
            return a.CompareTo(b);
        }
    }
    static bool Same(const T& a, const T& b) {
        if constexpr (IsPointer) {
            return a.get() == b.get();
        } else {
            return &a == &b;
        }
    }
    static std::string TextOf(const T& item) {
        if constexpr (IsPointer) {
            if constexpr (requires { item->ToString(); }) return item->ToString();
            return item == nullptr ? "[null]" : "[item]";
        } else if constexpr (requires { item.ToString(); }) {
            return item.ToString();
        } else {
            return std::to_string(item);
        }
    }

    void SiftUp(std::size_t i) {
        while (i > 0) {
            const std::size_t p = (i - 1) / 2;
            if (Compare(_data[i], _data[p]) >= 0) break;
            std::swap(_data[i], _data[p]);
            i = p;
        }
    }
    void SiftDown(std::size_t p) {
        const std::size_t last = _data.size() - 1;
        while (true) {
            std::size_t c = 2 * p + 1;
            if (c > last) break;
            // The right child only when strictly smaller.
            if (c + 1 <= last && Compare(_data[c + 1], _data[c]) < 0) ++c;
            if (Compare(_data[p], _data[c]) <= 0) break;
            std::swap(_data[p], _data[c]);
            p = c;
        }
    }

    mutable std::mutex _lock;
    std::vector<T> _data;
};
