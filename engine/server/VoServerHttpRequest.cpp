/*
 * Sends one GET or POST through the platform client and turns whatever happens into a single kind
 * of response object. StartRequestInternal builds the transfer and, with a positive time-out, a
 * timer; from then on OnTransferComplete, OnTimeout and Cancel compete to decide the outcome. They
 * take _httpLock first, and _outcomeDecided keeps a late transfer result from replacing a time-out
 * or cancel. The hash and CheckIsDuplicate let equal requests be recognised, so that one reply can
 * serve several callers.
 */
#include "engine/server/VoServerHttpRequest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/server/VoTransferLimits.h"
#include "platform/http/HttpClient.h"

namespace {

// Wrap-around arithmetic of signed 32-bit values, done unsigned.
std::uint32_t Fold(std::uint32_t hash, std::uint32_t value) { return hash * 23u + value; }

// Compares header names without regard to case, so "content-type" equals "Content-Type". The size
// check comes first because std::equal would otherwise read past a shorter b, and the unsigned
// char casts keep negative char values out of std::tolower.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// ServerRequestTimeout in whole milliseconds, truncated and clamped to 0 and up.
std::int32_t TimeoutMilliseconds() {
    const double total = std::trunc(VoAppConfig::Instance()->ServerRequestTimeout->Value().TotalMilliseconds());
    // Written as a negation so that NaN also gives 0. For example, 1500.9 ms becomes 1500, 0.4 ms
    // becomes 0, and 3000000000 ms is capped at 2147483647.
    if (!(total > 0)) return 0;
    return total >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                             : static_cast<std::int32_t>(total);
}

}  // namespace

// The timer refers to its request weakly because the request owns the timer; a strong link would
// keep both alive.
VoServerRequestTimer::VoServerRequestTimer(const std::shared_ptr<VoServerHttpRequest>& request,
                                           std::chrono::milliseconds interval)
    : platform::IntervalTimer(interval), _request(request) {}

std::shared_ptr<VoServerHttpRequest> VoServerRequestTimer::Request() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _request.lock();
}

void VoServerRequestTimer::Release() {
    // Stop runs before the mutex is taken, so the lock is not held while the base timer stops.
    Stop();
    std::lock_guard<std::mutex> lock(_mutex);
    _request.reset();
}

// No text gives a null buffer, while an empty text gives an empty, non-null one. Each text gets
// its own buffer, so two live requests with equal texts still differ in CheckIsDuplicate.
VoServerHttpRequest::VoServerHttpRequest(std::string url, RequestType requestType, VoHttpHeaders headers,
                                         std::optional<std::string> contentType, std::optional<std::string> text,
                                         OnResponse onResponse)
    : VoServerHttpRequest(
          std::move(url), requestType, std::move(headers), std::move(contentType),
          text.has_value() ? std::make_shared<const std::vector<std::uint8_t>>(text->begin(), text->end()) : nullptr,
          std::move(onResponse)) {}

VoServerHttpRequest::VoServerHttpRequest(std::string url, RequestType requestType, VoHttpHeaders headers,
                                         std::optional<std::string> contentType, Bytes data, OnResponse onResponse)
    : VoServerRequestT(std::move(onResponse)),
      _data(std::move(data)),
      _url(std::move(url)),
      _requestType(requestType),
      _headers(std::move(headers)),
      _contentType(std::move(contentType)) {
    // Computed from the members, since the parameters have been moved from by now.
    _requestHash = ComputeHash(_requestType, _contentType, _headers, _data, _url);
}

VoServerHttpRequest::~VoServerHttpRequest() {
    if (_timer != nullptr) _timer->Release();
}

std::int32_t VoServerHttpRequest::TextHash(const std::string& text) {
    // FNV-1a: fixed for the life of the process and beyond.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return static_cast<std::int32_t>(hash);
}

std::int32_t VoServerHttpRequest::HeaderHash(const VoHttpHeaders& headers) {
    std::uint32_t sum = 0;
    for (const auto& [name, value] : headers) {
        const std::uint32_t pair =
            static_cast<std::uint32_t>(TextHash(name)) * 31u + static_cast<std::uint32_t>(TextHash(value));
        // Adding the pairs makes their order irrelevant, while the factor 31 inside a pair tells
        // name from value. Names are hashed as written, so case matters here.
        sum += 17u * pair;
    }
    return static_cast<std::int32_t>(sum);
}

std::int32_t VoServerHttpRequest::ComputeHash(RequestType requestType, const std::optional<std::string>& contentType,
                                              const VoHttpHeaders& headers, const Bytes& data, const std::string& url) {
    std::uint32_t hash = 17u;
    // Each step depends on the ones before it: starting from 17, GET gives 17 * 23 + 0 = 391 and
    // POST gives 392.
    hash = Fold(hash, static_cast<std::uint32_t>(requestType));
    // An absent content type folds in 0, an empty one the hash of the empty string, so the two are
    // told apart.
    hash = Fold(hash, contentType.has_value() ? static_cast<std::uint32_t>(TextHash(*contentType)) : 0u);
    hash = Fold(hash, static_cast<std::uint32_t>(HeaderHash(headers)));
    // The buffer's identity, not its contents.
    const auto address = reinterpret_cast<std::uintptr_t>(data.get());
    // The upper half of a 64-bit address is mixed into the lower before truncation. Widening first
    // keeps the shift by 32 defined where pointers have 32 bits.
    hash = Fold(hash, static_cast<std::uint32_t>(address ^ (static_cast<std::uint64_t>(address) >> 32)));
    hash = Fold(hash, static_cast<std::uint32_t>(TextHash(url)));
    return static_cast<std::int32_t>(hash);
}

bool VoServerHttpRequest::CheckIsDuplicate(const VoServerRequest& other) const {
    const auto* request = dynamic_cast<const VoServerHttpRequest*>(&other);
    // Another kind of request is no duplicate, and differing hashes settle most cases before the
    // costlier comparisons.
    if (request == nullptr || request->GetHashCode() != GetHashCode()) return false;
    // The data comparison is between pointers, matching the hash: equal bytes in two buffers do
    // not count as the same body.
    if (request->_requestType != _requestType || request->_url != _url || request->_contentType != _contentType ||
        request->_data != _data) {
        return false;
    }
    // The header hash ignores order, and so does this.
    VoHttpHeaders mine = _headers;
    VoHttpHeaders theirs = request->_headers;
    // Copies are sorted because _headers must keep its order for sending. Repeated headers count,
    // so both sets need the same pairs equally often.
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs;
}

std::shared_ptr<VoServerHttpResponse> VoServerHttpRequest::ErrorResponse(VoWebExceptionStatus status,
                                                                         const std::string& message, int httpStatus) {
    return std::make_shared<VoServerHttpResponse>(httpStatus, std::nullopt, nullptr,
                                                  std::make_shared<const VoWebException>(status, message));
}

void VoServerHttpRequest::StartRequestInternal() {
    // Held until _request is stored, so a completion or time-out on another thread waits for a
    // consistent state. It is declared outside the try block because the handler's CompleteLocked
    // needs it too.
    std::lock_guard<std::mutex> lock(_httpLock);
    try {
        auto self = std::static_pointer_cast<VoServerHttpRequest>(shared_from_this());
        platform::HttpRequest request;
        request.url = _url;
        request.method = ::ToString(_requestType);
        request.maxBodyBytes = VoTransferLimits::Current().MaxServerReplyBytes;
        const std::int32_t timeout = TimeoutMilliseconds();
        // With a time-out of 0 neither the client's limits nor the timer is set.
        if (timeout >= 1) {
            request.timeout = std::chrono::milliseconds(timeout);
            request.idleTimeout = std::chrono::milliseconds(timeout);
            _timer = std::make_shared<VoServerRequestTimer>(self, std::chrono::milliseconds(timeout));
            // The timer keeps this callback, so capturing it strongly would make the timer own
            // itself.
            std::weak_ptr<VoServerRequestTimer> weakTimer = _timer;
            _timer->SetElapsed([weakTimer] {
                if (auto timer = weakTimer.lock()) OnTimeout(timer);
            });
        }
        for (const auto& header : _headers) {
            // The content type below is the one that counts.
            if (_contentType.has_value() && SameName(header.first, "Content-Type")) continue;
            request.headers.push_back(header);
        }
        if (_contentType.has_value()) request.headers.emplace_back("Content-Type", *_contentType);
        // A GET sends no body; the client counts the Content-Length of a POST.
        if (_requestType == RequestType::POST && _data != nullptr) request.body.assign(_data->begin(), _data->end());
        // Started before the transfer, so the interval also covers the time spent in Start.
        if (_timer != nullptr) _timer->Start();

        // The transfer does not keep the request alive; a result arriving after its destruction is
        // dropped.
        std::weak_ptr<VoServerHttpRequest> weakSelf = self;
        platform::HttpCallbacks callbacks;
        callbacks.onComplete = [weakSelf](platform::HttpResult result) {
            if (auto request = weakSelf.lock()) request->OnTransferComplete(std::move(result));
        };
        _request = platform::HttpClient::Instance().Start(std::move(request), std::move(callbacks));
        if (_request == nullptr) throw std::runtime_error("Failed to create request");
    } catch (const std::exception& error) {
        // A failure while preparing or starting is reported as a response with HTTP status 0, and
        // a timer already running is released.
        CompleteLocked(ErrorResponse(VoWebExceptionStatus::UnknownError, error.what()));
    }
}

void VoServerHttpRequest::OnTransferComplete(platform::HttpResult result) {
    std::lock_guard<std::mutex> lock(_httpLock);
    // An abort that a time-out or cancel provoked changes nothing.
    if (_outcomeDecided) return;
    if (result.error == platform::HttpErrorKind::Timeout) {
        // The client's own time-out is the same time-out as the timer's.
        _outcomeDecided = true;
        // Status 408 is supplied here, not received, so both time-out paths look alike to the
        // caller.
        CompleteLocked(ErrorResponse(VoWebExceptionStatus::Timeout, "Timeout", 408));
        return;
    }
    // An HTTP error reply is still a reply: its status, headers and body are passed on together
    // with the exception.
    if (result.error == platform::HttpErrorKind::None || result.error == platform::HttpErrorKind::HttpStatus) {
        auto body = std::make_shared<const std::vector<std::uint8_t>>(result.body.begin(), result.body.end());
        std::shared_ptr<const VoWebException> error;
        if (result.IsError()) {
            error = std::make_shared<const VoWebException>(VoWebExceptionStatusOf(result.error), result.errorMessage);
        }
        CompleteLocked(std::make_shared<VoServerHttpResponse>(result.status, std::move(result.headers), std::move(body),
                                                              std::move(error)));
        return;
    }
    if (result.notHttp) {
        CompleteLocked(ErrorResponse(VoWebExceptionStatusOf(result.error), "Unknown response"));
        return;
    }
    CompleteLocked(ErrorResponse(VoWebExceptionStatusOf(result.error), result.errorMessage));
}

// Releasing the timer before recording the response means an elapsed event still under way finds
// no request, or no longer matches _timer.
void VoServerHttpRequest::CompleteLocked(std::shared_ptr<VoServerHttpResponse> response) {
    if (_timer != nullptr) {
        _timer->Release();
        _timer.reset();
    }
    SetResponse(std::move(response));
}

void VoServerHttpRequest::OnTimeout(const std::shared_ptr<VoServerRequestTimer>& timer) {
    // The strong pointer keeps the request alive until its lock has been released.
    if (std::shared_ptr<VoServerHttpRequest> request = timer->Request()) {
        std::lock_guard<std::mutex> lock(request->_httpLock);
        // A mismatch means the request was completed first, so the time-out came too late and must
        // not overwrite the response.
        if (request->_timer == timer) {
            request->_timer.reset();
            // The abort may itself report a completion. That call waits for the lock and then sees
            // _outcomeDecided set.
            if (request->_request != nullptr) request->_request->Abort();
            request->_outcomeDecided = true;
            request->SetResponse(ErrorResponse(VoWebExceptionStatus::Timeout, "Timeout", 408));
        }
    }
    // Runs for late events and vanished requests too, and outside the request's lock.
    timer->Release();
}

void VoServerHttpRequest::Cancel(const std::optional<std::string>& reason) {
    std::lock_guard<std::mutex> lock(_httpLock);
    // Merged into an equal request in flight: only this caller leaves; the
    // one request sent goes on for the others.
    if (DetachFromOriginal()) {
        _outcomeDecided = true;
        CompleteLocked(ErrorResponse(VoWebExceptionStatus::RequestCanceled, reason.value_or("Cancelled")));
        return;
    }
    if (_timer != nullptr) _timer->Stop();
    if (_request != nullptr) _request->Abort();
    // A finished request keeps its response. One that has a response but has not yet been ended
    // gets the cancellation in its place.
    if (State() == RequestState::Finished) return;
    _outcomeDecided = true;
    CompleteLocked(ErrorResponse(VoWebExceptionStatus::RequestCanceled, reason.value_or("Cancelled")));
}
