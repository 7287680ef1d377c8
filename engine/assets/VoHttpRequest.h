#pragma once
// One HTTP GET of a file (or, in text mode, of a text) on the platform's HTTP
// client: resumes a partial file with a byte range, bounds the wait for the
// reply and the silence between reads with its own timer, reports progress
// after every read and completion exactly once. Its events run on the HTTP
// client's and the timer's worker threads; the owner polls IsBusy from the
// main loop. One object serves one attempt.
//
//   auto request = std::make_shared<VoHttpRequest>();
//   request->SetOnDownLoadCompleted([](const std::string& url, VoHttpRequestResult result,
//                                      const std::string& data, VoHttpRequest::Error error) { ... });
//   request->DownloadFileAsync(url, savePath);
//   ... later, from the main loop: if (!request->IsBusy()) read DlException(), WasCancelled()
//
// The object must be owned by a shared_ptr: its events hold it weakly.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/server/VoServerHttpResponse.h"
#include "platform/http/IntervalTimer.h"

namespace platform {
class HttpTransfer;
struct HttpResponseHead;
struct HttpResult;
}  // namespace platform

// Prepare: issued, waiting for the reply headers. Restart: passing, about
// to be issued again.
VO_ENUM(VoHttpRequestState, "Quorvalen.Engine.Assets", None = 0, Prepare = 1, DownLoading = 2, Cancelled = 3,
        Timeout = 4, Restart = 5, Failed = 6, Success = 7);

enum class VoHttpRequestResult : std::int32_t { Success = 0, Failed = 1 };

// A transport error of a transfer; an HTTP error reply also carries its status.
class VoHttpTransferException : public VoWebException {
public:
    VoHttpTransferException(VoWebExceptionStatus status, const std::string& message, int httpStatus = 0)
        : VoWebException(status, message), _httpStatus(httpStatus) {}
    // 0 when the error came without a reply.
    int HttpStatus() const noexcept { return _httpStatus; }

private:
    int _httpStatus;
};

class VoHttpRequest;

// The time-out timer of one transfer; its elapsed event runs on the timer thread.
class TimeoutTimer : public platform::IntervalTimer {
public:
    TimeoutTimer(const std::shared_ptr<VoHttpRequest>& downLoader, std::chrono::milliseconds interval);

    // The transfer it belongs to, or null once released.
    std::shared_ptr<VoHttpRequest> DownLoader() const;
    void Release();

private:
    mutable std::mutex _mutex;
    std::weak_ptr<VoHttpRequest> _downLoader;
};

class VoHttpRequest : public std::enable_shared_from_this<VoHttpRequest> {
public:
    // Null when there is none.
    using Error = std::shared_ptr<const std::exception>;
    using OnDownLoadProgressCb = std::function<void(const std::string& url, std::int64_t received, std::int64_t total)>;
    using OnDownLoadCompletedCb =
        std::function<void(const std::string& url, VoHttpRequestResult result, const std::string& data, Error error)>;

    static constexpr std::int64_t ReadBufferSizeMax = 131072;

    VoHttpRequest() = default;
    ~VoHttpRequest();
    VoHttpRequest(const VoHttpRequest&) = delete;
    VoHttpRequest& operator=(const VoHttpRequest&) = delete;

    // Both run on whichever thread ran the event, under this object's lock:
    // they should only store what they are given.
    void SetOnDownLoadProgress(OnDownLoadProgressCb callback);
    void SetOnDownLoadCompleted(OnDownLoadCompletedCb callback);

    void DownloadFileAsync(const std::string& url, const std::string& savepath);
    // The text arrives as the data of the completion.
    void DownLoadStringAsync(const std::string& url);
    // Without a reason the error says "Cancelled".
    void CancelAsync(const std::optional<std::string>& reason = std::nullopt);
    // A finished successful transfer of that many bytes, without network or callbacks.
    void CreateFakeSuccessResponse(std::int64_t fileSize);
    // Ends the transfer as failed with that error, without network; the
    // completion runs once as for any failure.
    void FailWithoutTransfer(const std::string& message);
    // The most bytes the file (or the text) may have; a longer one fails the
    // transfer. Zero or less: no bound in file mode, the text limit of
    // VoTransferLimits in text mode. Call before the transfer starts.
    void SetMaxBytes(std::int64_t maxBytes);

    // Beside a partial file: the validator (entity tag or last-modified time)
    // of the reply that began it. A resume asks for the rest only with it
    // (If-Range), so bytes of two versions of a file are never joined.
    static std::string ValidatorPathFor(const std::string& destPath);

    bool IsBusy() const;
    bool WasCancelled() const;
    // The status of the reply held now; 0 once the transfer is released.
    int GetHttpStatusCode() const;
    Error DlException() const;

    VoHttpRequestState State() const;
    std::int64_t ReceivedBytes() const;
    // -1 when the reply does not announce its length.
    std::int64_t TotalBytes() const;
    // 0 until the first read.
    std::int64_t ReadBufferLength() const;
    // The byte range of the next (or current) issue: first byte and count; count 0 is none.
    std::pair<std::int64_t, std::int64_t> Range() const;

private:
    friend class TimeoutTimer;
    using Lock = std::lock_guard<std::recursive_mutex>;

    void DownloadAsync(const std::string& url, bool isText, const std::optional<std::string>& destPath);
    void CheckState();
    // The events of one issued transfer; a transfer superseded by a restart is ignored.
    bool ResponseCallback(std::uint64_t issue, const platform::HttpResponseHead& head);
    void ResponseFailed(std::uint64_t issue, const platform::HttpResult& result);
    bool ReadCallBack(std::uint64_t issue, const char* data, std::size_t size);
    void ReadEnded(std::uint64_t issue, const platform::HttpResult& result);
    void OnTransferComplete(std::uint64_t issue, const platform::HttpResult& result);
    static void OnTimeoutTimer(const std::shared_ptr<TimeoutTimer>& timer);
    void SignalCompletion();
    void Release();
    void StopTimer();
    void StartTimer(std::chrono::milliseconds interval);
    bool AcceptsPartialContent(const platform::HttpResponseHead& head) const;
    void AppendText(const char* data, std::size_t size, bool final);

    mutable std::recursive_mutex _lock;
    OnDownLoadProgressCb _onDownLoadProgress;
    OnDownLoadCompletedCb _onDownLoadCompleted;
    std::string _url;
    std::optional<std::string> _destPath;
    bool _isText = false;
    std::int64_t _receivedBytes = 0;
    std::int64_t _totalBytes = 0;
    std::int64_t _readBufferLength = 0;
    std::string _requestData;
    // Bytes of a character that the next read completes.
    std::string _pendingText;
    std::shared_ptr<platform::HttpTransfer> _webRequest;
    // The reply: its status while it is held, 0 when none.
    int _webResponseStatus = 0;
    bool _hasResponseStream = false;
    VoHttpRequestState _state = VoHttpRequestState::None;
    Error _dlException;
    std::shared_ptr<TimeoutTimer> _timer;
    // When the timer was last armed, so that an event already under way
    // when it was re-armed is told apart from a real time-out.
    std::chrono::steady_clock::time_point _timerArmed;
    bool _completionFired = false;
    std::int64_t _rangeFrom = 0;
    std::int64_t _rangeCount = 0;
    std::chrono::milliseconds _replyTimeout{0};
    std::chrono::milliseconds _readTimeout{0};
    // Counts the transfers issued; each event names the one it belongs to.
    std::uint64_t _issue = 0;
    bool _headersSeen = false;
    std::int64_t _maxBytes = 0;
    // The validator a range request is sent with; empty for none.
    std::string _resumeValidator;
};
