#pragma once
// One exchange with a server, started and ended by VoServer. A request goes
// NotStarted -> InProgress -> Finished and never back; its response may arrive
// on any thread, but the request ends, and its callback runs, on the main
// thread in the manager's update step.
//
//   auto request = std::make_shared<VoServerHttpRequest>(url, VoServerHttpRequest::RequestType::GET,
//       VoHttpHeaders{}, std::nullopt, std::nullopt,
//       [](std::shared_ptr<VoServerHttpResponse> response, bool wasOptimized) { ... });
//   co_yield VoServer::Instance().StartRequest(request);
//
// Requests are always held by std::shared_ptr.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/loops/IVoServerRequest.h"
#include "engine/server/IVoServerResponse.h"

class VoServerRequest : public IVoServerRequest, public std::enable_shared_from_this<VoServerRequest> {
public:
    using RequestState = VoServerRequestState;

    ~VoServerRequest() override;
    VoServerRequest(const VoServerRequest&) = delete;
    VoServerRequest& operator=(const VoServerRequest&) = delete;

    VoServerRequestState GetState() const override { return _state; }
    RequestState State() const noexcept { return _state; }
    std::optional<DateTime> StartTime() const { return _startTime; }
    DateTime EndTime() const;
    // Zero before the start; up to now while in progress.
    TimeSpan Duration() const;
    bool IsOptimizable() const noexcept { return _isOptimizable; }
    void SetIsOptimizable(bool optimizable) noexcept { _isOptimizable = optimizable; }
    // Opts out of merging; returns this request for chaining at construction.
    std::shared_ptr<VoServerRequest> DoNotOptimize();
    bool WasOptimized() const noexcept { return _wasOptimized; }
    int DuplicatesCount() const;
    // Null until the request is Finished.
    std::shared_ptr<IVoServerResponse> Response() const;

    virtual void Cancel(const std::optional<std::string>& reason = std::nullopt) = 0;
    virtual std::string GetSummaryString() const = 0;
    // Whether the other request asks for exactly the same, so one reply serves both.
    virtual bool CheckIsDuplicate(const VoServerRequest& other) const = 0;

    std::string ToString() const { return GetSummaryString(); }

protected:
    VoServerRequest() = default;

    // Records the response for this request and every duplicate. Any thread.
    void SetResponse(std::shared_ptr<IVoServerResponse> response);
    // A request merged into an equal one in flight leaves it, so that its own
    // outcome (a cancel) ends it at the manager's next step while the request
    // sent goes on for the others. False when it was not merged or has ended.
    // Main thread.
    bool DetachFromOriginal();
    // Issues the request to its transport; called once by the manager.
    virtual void StartRequestInternal() = 0;
    virtual void DoCallback(bool duplicateRequest) = 0;

private:
    friend class VoServer;

    void AddDuplicate(const std::shared_ptr<VoServerRequest>& duplicate);
    void SetInProgress(bool optimized);
    bool HasResponseInternal() const;
    void EndRequest();

    // Guards the response, the end time and the duplicates.
    mutable std::mutex _lock;
    std::vector<std::shared_ptr<VoServerRequest>> _duplicates;
    std::optional<DateTime> _startTime;
    DateTime _endTime;
    bool _isOptimizable = true;
    bool _wasOptimized = false;
    // The request this one was merged into, until it detaches. Main thread.
    std::weak_ptr<VoServerRequest> _original;
    bool _detached = false;
    // Written and read on the main thread only.
    RequestState _state = RequestState::NotStarted;
    std::shared_ptr<IVoServerResponse> _response;
};

// A request whose response is a T (an IVoServerResponse).
template <class T>
class VoServerRequestT : public VoServerRequest {
public:
    using OnResponse = std::function<void(std::shared_ptr<T> response, bool wasOptimized)>;

    // Null until the request is Finished.
    std::shared_ptr<T> Response() const { return std::dynamic_pointer_cast<T>(VoServerRequest::Response()); }

protected:
    explicit VoServerRequestT(OnResponse callback) : _callback(std::move(callback)) {}

    void DoCallback(bool wasOptimized) override {
        if (_callback) _callback(Response(), wasOptimized);
    }

private:
    OnResponse _callback;
};
