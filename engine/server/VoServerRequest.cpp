/*
 * Keeps the state of a request and shares one response among the requests merged into it.
 * SetResponse only stores the result, on whichever thread it arrives; EndRequest later marks the
 * request finished and runs the callbacks. AddDuplicate and DetachFromOriginal join and leave an
 * original, whose _lock guards the list of duplicates.
 */
#include "engine/server/VoServerRequest.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/server/VoServer.h"

#include <algorithm>
#include <exception>

VoServerRequest::~VoServerRequest() = default;

DateTime VoServerRequest::EndTime() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _endTime;
}

TimeSpan VoServerRequest::Duration() const {
    // The state is read without the lock, which relies on the main thread being the caller.
    switch (_state) {
        case RequestState::Finished:
            if (!VoAssert::IsTrue(_startTime.has_value(), "A finished request has no start time."))
                return TimeSpan::Zero();
            return EndTime() - *_startTime;
        case RequestState::InProgress:
            if (!VoAssert::IsTrue(_startTime.has_value(), "A request in progress has no start time."))
                return TimeSpan::Zero();
            return DateTime::Now() - *_startTime;
        case RequestState::NotStarted: break;
    }
    return TimeSpan::Zero();
}

std::shared_ptr<VoServerRequest> VoServerRequest::DoNotOptimize() {
    _isOptimizable = false;
    return shared_from_this();
}

int VoServerRequest::DuplicatesCount() const {
    std::lock_guard<std::mutex> lock(_lock);
    return static_cast<int>(_duplicates.size());
}

std::shared_ptr<IVoServerResponse> VoServerRequest::Response() const {
    // A response may already be stored while the request is in progress; it stays hidden until
    // EndRequest.
    if (_state != RequestState::Finished) return nullptr;
    std::shared_ptr<IVoServerResponse> response;
    {
        std::lock_guard<std::mutex> lock(_lock);
        response = _response;
    }
    VoAssert::IsNotNull(response.get(), "Request finished without getting a response: {0}", *this);
    return response;
}

void VoServerRequest::SetResponse(std::shared_ptr<IVoServerResponse> response) {
    // A null response is refused, because null in _response means that none has arrived.
    if (!VoAssert::IsNotNull(response.get())) return;
    std::lock_guard<std::mutex> lock(_lock);
    _endTime = DateTime::Now();
    _response = response;
    // Handed on inside the same locked section, so a duplicate attached
    // meanwhile cannot miss it.
    for (const auto& duplicate : _duplicates) duplicate->SetResponse(response);
}

void VoServerRequest::AddDuplicate(const std::shared_ptr<VoServerRequest>& duplicate) {
    duplicate->_original = weak_from_this();
    std::lock_guard<std::mutex> lock(_lock);
    _duplicates.push_back(duplicate);
    // The original may have been answered before this duplicate joined, in which case it gets the
    // response at once. Locks are taken from original to duplicate, as in SetResponse.
    if (_response != nullptr) duplicate->SetResponse(_response);
}

void VoServerRequest::SetInProgress(bool optimized) {
    _state = RequestState::InProgress;
    _wasOptimized = optimized;
    _startTime = DateTime::Now();
}

bool VoServerRequest::HasResponseInternal() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _response != nullptr;
}

void VoServerRequest::EndRequest() {
    // Must precede the callback, since Response() returns null in any other state.
    _state = RequestState::Finished;
    // A failing callback must not keep the duplicates from ending.
    try {
        DoCallback(_wasOptimized);
    } catch (const std::exception& error) {
        VoDebug::LogException(&error, *this);
    } catch (...) {
        VoDebug::LogException(std::current_exception(), *this);
    }
    std::vector<std::shared_ptr<VoServerRequest>> duplicates;
    {
        std::lock_guard<std::mutex> lock(_lock);
        // The list is copied so that callbacks run without the lock; a callback that cancels a
        // duplicate takes this same lock to remove it.
        duplicates = _duplicates;
    }
    for (const auto& duplicate : duplicates) duplicate->EndRequest();
}

bool VoServerRequest::DetachFromOriginal() {
    if (_state != RequestState::InProgress || !_wasOptimized) return false;
    // A repeated call still returns true but is not handed to the manager again.
    if (_detached) return true;
    if (std::shared_ptr<VoServerRequest> original = _original.lock()) {
        std::lock_guard<std::mutex> lock(original->_lock);
        auto& duplicates = original->_duplicates;
        duplicates.erase(
            std::remove_if(duplicates.begin(), duplicates.end(),
                           [this](const std::shared_ptr<VoServerRequest>& item) { return item.get() == this; }),
            duplicates.end());
    }
    _original.reset();
    _detached = true;
    // Once off the original's list, this request is no longer ended by the original's EndRequest,
    // so the manager has to take it over.
    VoServer::Instance().AdoptDetached(shared_from_this());
    return true;
}
