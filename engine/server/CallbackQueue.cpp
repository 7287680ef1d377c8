/*
 * Collects callbacks under a mutex from whichever threads queue them and runs them on the thread
 * that calls Process. Queue refuses once the limit is reached, while QueueReply spills into a
 * second list that Process joins on behind the first.
 */
#include "engine/server/CallbackQueue.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "engine/core/base/VoStringExtensions.h"
#include "engine/server/KelmbridgeRequestException.h"

namespace Kelmbridge {

CallbackQueue::LogErrorDelegate CallbackQueue::errorLogger = [](const std::string& message) {
    std::cout << message << std::endl;
};

void CallbackQueue::Queue(OnCallbackFunction callback, std::string owner) {
    std::lock_guard<std::mutex> lock(_lock);
    // Both lists count, so while replies sit in the overflow this throws and nothing can slip in
    // ahead of them.
    if (_pending.size() + _overflow.size() >= static_cast<std::size_t>(pendingMaxSize)) {
        throw std::length_error("Maximum pending callback size exceeded");
    }
    _pending.push_back({std::move(callback), std::move(owner)});
}

void CallbackQueue::QueueReply(OnCallbackFunction callback, std::string owner) {
    std::lock_guard<std::mutex> lock(_lock);
    // Once anything overflowed, later replies queue behind it.
    if (_overflow.empty() && _pending.size() < static_cast<std::size_t>(pendingMaxSize)) {
        _pending.push_back({std::move(callback), std::move(owner)});
    } else {
        // With 256 entries pending, the 257th reply lands here.
        _overflow.push_back({std::move(callback), std::move(owner)});
    }
}

void CallbackQueue::Process() {
    // A local list, so that a callback that calls Process again cannot
    // clear the list being run.
    std::vector<Entry> executing;
    {
        std::lock_guard<std::mutex> lock(_lock);
        // The swap leaves _pending empty, and the lock is released before any callback runs, so
        // callbacks may queue more work without deadlock.
        executing.swap(_pending);
        for (Entry& entry : _overflow) executing.push_back(std::move(entry));
        _overflow.clear();
    }
    for (Entry& entry : executing) {
        try {
            // An empty std::function would throw when called, so it is skipped silently.
            if (entry.callback) entry.callback();
        } catch (...) {
            LogErrorDelegate logger = errorLogger;
            if (logger) {
                logger(VoStringExtensions::FormatSafe("Kelmbridge Server callback \"{0}\" threw exception: {1}",
                                                      entry.owner, ErrorText(std::current_exception())));
            }
        }
    }
}

std::size_t CallbackQueue::PendingCount() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _pending.size() + _overflow.size();
}

}  // namespace Kelmbridge
