/*
 * Keeps the process-wide exception handlers and the record of opened addresses in one state behind
 * one mutex, so threads may call in together. An exception escaping RunThreadBody goes to
 * RaiseUnhandledException, which runs the handlers on that same thread. Handlers are copied out
 * under the lock and called after it is released.
 */
#include "platform/engine/Runtime.h"

#include <memory>
#include <mutex>

namespace platform {

namespace {

struct RuntimeState {
    std::mutex mutex;
    // Shared pointers, so a handler unsubscribed during a raise stays alive until its call ends.
    std::vector<std::pair<int, std::shared_ptr<Runtime::UnhandledExceptionHandler>>> handlers;
    int nextId = 1;
    std::vector<std::string> openedUrls;
};

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

}  // namespace

int Runtime::SubscribeUnhandledException(UnhandledExceptionHandler handler) {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.handlers.emplace_back(id, std::make_shared<UnhandledExceptionHandler>(std::move(handler)));
    return id;
}

void Runtime::UnsubscribeUnhandledException(int id) {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.handlers, [id](const auto& entry) { return entry.first == id; });
}

void Runtime::RaiseUnhandledException(const std::exception_ptr& exception) {
    std::vector<std::shared_ptr<UnhandledExceptionHandler>> handlers;
    {
        RuntimeState& state = State();
        std::lock_guard lock(state.mutex);
        for (const auto& entry : state.handlers) handlers.push_back(entry.second);
    }
    // The mutex is not recursive, so calling outside the lock lets a handler subscribe or
    // unsubscribe without deadlock. One removed after the copy still runs this once.
    for (const auto& handler : handlers) (*handler)(exception);
}

void Runtime::RunThreadBody(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        RaiseUnhandledException(std::current_exception());
    }
}

void Runtime::OpenURL(const std::string& url) {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    state.openedUrls.push_back(url);
}

std::vector<std::string> Runtime::OpenedURLs() {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    return state.openedUrls;
}

void Runtime::Reset() {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    // nextId is not reset, so an id from before cannot remove a newer handler.
    state.handlers.clear();
    state.openedUrls.clear();
}

}  // namespace platform
