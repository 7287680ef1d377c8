#pragma once
// One HTTP GET or POST to a game server, sent on the platform's HTTP client
// and bounded by VoAppConfig's ServerRequestTimeout. Every outcome, success,
// error reply, transport failure, time-out or cancel, ends the request with a
// VoServerHttpResponse.
//
//   auto request = std::make_shared<VoServerHttpRequest>(
//       url, VoServerHttpRequest::RequestType::POST, headers, "application/json", std::string(json),
//       [](std::shared_ptr<VoServerHttpResponse> response, bool wasOptimized) { ... });
//   VoServer::Instance().StartRequest(request);

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/server/VoServerHttpResponse.h"
#include "engine/server/VoServerRequest.h"
#include "platform/http/IntervalTimer.h"

namespace platform {
class HttpTransfer;
struct HttpResult;
}  // namespace platform

class VoServerHttpRequest;

// The time-out timer of one request; its elapsed event runs on the timer thread.
class VoServerRequestTimer : public platform::IntervalTimer {
public:
    VoServerRequestTimer(const std::shared_ptr<VoServerHttpRequest>& request, std::chrono::milliseconds interval);

    // The request it measures, or null once detached.
    std::shared_ptr<VoServerHttpRequest> Request() const;
    // Stops the timer and detaches its request.
    void Release();

private:
    mutable std::mutex _mutex;
    std::weak_ptr<VoServerHttpRequest> _request;
};

class VoServerHttpRequest : public VoServerRequestT<VoServerHttpResponse> {
public:
    // The member name is the method sent.
    VO_NESTED_ENUM(RequestType, "Quorvalen.Engine.Server", GET = 0, POST = 1);

    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // A text body is sent as its UTF-8 bytes, in a buffer of its own.
    VoServerHttpRequest(std::string url, RequestType requestType, VoHttpHeaders headers,
                        std::optional<std::string> contentType, std::optional<std::string> text, OnResponse onResponse);
    // A byte body is sent as it is; the buffer's identity takes part in the hash.
    VoServerHttpRequest(std::string url, RequestType requestType, VoHttpHeaders headers,
                        std::optional<std::string> contentType, Bytes data, OnResponse onResponse);
    ~VoServerHttpRequest() override;

    // Fixed at construction.
    std::int32_t GetHashCode() const noexcept { return _requestHash; }
    // Stops the timer, aborts the transfer and, unless the request has
    // finished, ends it with the reason, or "Cancelled" without one.
    void Cancel(const std::optional<std::string>& reason = std::nullopt) override;
    std::string GetSummaryString() const override { return "Request: " + _url; }
    // Equal hashes, then every field that went into the hash: a hash
    // collision must not hand one caller another's response.
    bool CheckIsDuplicate(const VoServerRequest& other) const override;

    const std::string& Url() const noexcept { return _url; }
    RequestType GetRequestType() const noexcept { return _requestType; }

    // The order-independent hash of a header set; 0 for none.
    static std::int32_t HeaderHash(const VoHttpHeaders& headers);
    // The fixed hash of a text that request hashes are made of.
    static std::int32_t TextHash(const std::string& text);

protected:
    void StartRequestInternal() override;

private:
    friend class VoServerRequestTimer;

    static std::int32_t ComputeHash(RequestType requestType, const std::optional<std::string>& contentType,
                                    const VoHttpHeaders& headers, const Bytes& data, const std::string& url);
    static void OnTimeout(const std::shared_ptr<VoServerRequestTimer>& timer);
    void OnTransferComplete(platform::HttpResult result);
    // Under _httpLock: detaches the timer and records the response.
    void CompleteLocked(std::shared_ptr<VoServerHttpResponse> response);
    static std::shared_ptr<VoServerHttpResponse> ErrorResponse(VoWebExceptionStatus status, const std::string& message,
                                                               int httpStatus = 0);

    // Guards the transfer, the timer link and the outcome.
    std::mutex _httpLock;
    std::shared_ptr<platform::HttpTransfer> _request;
    std::shared_ptr<VoServerRequestTimer> _timer;
    // Set once a time-out or a cancel has decided the outcome.
    bool _outcomeDecided = false;

    Bytes _data;
    std::string _url;
    RequestType _requestType;
    VoHttpHeaders _headers;
    std::optional<std::string> _contentType;
    std::int32_t _requestHash = 0;
};
