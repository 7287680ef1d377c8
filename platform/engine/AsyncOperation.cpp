/*
 * Moves frame-counted and manual operations through two states, loaded and then done. Both kinds
 * wait in one shared pending list that StepPending walks; a countdown or FinishLoading ends
 * loading, and Complete follows once activation is allowed. The list has no lock, so calls must
 * stay on one thread.
 */
#include "platform/engine/AsyncOperation.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Kept until done, so an operation completes even when its starter lets go of it.
std::vector<std::shared_ptr<AsyncOperation>>& Pending() {
    static std::vector<std::shared_ptr<AsyncOperation>> pending;
    return pending;
}
}  // namespace

std::shared_ptr<AsyncOperation> AsyncOperation::CreateForFrames(int frames) {
    std::shared_ptr<AsyncOperation> operation(new AsyncOperation());
    operation->_framesLeft = std::max(frames, 1);
    operation->_totalFrames = operation->_framesLeft;
    Pending().push_back(operation);
    return operation;
}

std::shared_ptr<AsyncOperation> AsyncOperation::CreateManual() {
    std::shared_ptr<AsyncOperation> operation(new AsyncOperation());
    Pending().push_back(operation);
    return operation;
}

void AsyncOperation::AddCompletedCallback(Callback callback) {
    if (!callback) return;
    if (_done)
        callback(*this);
    else
        _callbacks.push_back(std::move(callback));
}

void AsyncOperation::SetLoadingProgress(float fraction) noexcept {
    // NaN would pass through the clamp, so it is dropped here; 0.5 reports 0.45.
    if (_loaded || std::isnan(fraction)) return;
    // Below the held mark until loading has finished.
    _progress = std::min(HeldProgress * std::clamp(fraction, 0.0f, 1.0f), std::nextafter(HeldProgress, 0.0f));
}

void AsyncOperation::FinishLoading() {
    if (_loaded) return;
    _loaded = true;
    _progress = HeldProgress;
    if (_allowActivation) Complete();
}

void AsyncOperation::Step() {
    if (_done) return;
    // Manual operations hold -1 and skip the countdown. Three frames report 0.3, then 0.6, and the
    // third step ends loading.
    if (!_loaded && _framesLeft > 0) {
        --_framesLeft;
        if (_framesLeft == 0) {
            _loaded = true;
            _progress = HeldProgress;
        } else {
            _progress =
                HeldProgress * static_cast<float>(_totalFrames - _framesLeft) / static_cast<float>(_totalFrames);
        }
    }
    if (_loaded && _allowActivation) Complete();
}

void AsyncOperation::Complete() {
    _done = true;
    _progress = 1.0f;
    // With _done already set, a callback added during this loop runs at once instead of joining
    // the list.
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& callback : callbacks) callback(*this);
}

void AsyncOperation::StepPending() {
    auto& pending = Pending();
    // Walks a copy, since a callback may create an operation and grow the list; that one first
    // steps on the next call.
    for (const auto& operation : std::vector(pending)) operation->Step();
    std::erase_if(pending, [](const auto& operation) { return operation->_done; });
}

void AsyncOperation::ClearPending() noexcept { Pending().clear(); }

}  // namespace platform
