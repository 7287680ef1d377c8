#pragma once
// The design both group-download families share (bundles:
// VoDownloadBundleGroupRequest, plain files: VoDownloadFileGroupRequest): one
// server request that splits into one item request per file, each handing
// its VoDownload to the download service, and answers once with every
// item's response. A watchdog loop cancels the group when its progress
// stalls longer than DownloadGroupNoProgressTimeout. Main thread only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/VoDownload.h"
#include "engine/assets/VoDownloadService.h"
#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerHttpResponse.h"
#include "engine/server/VoServerRequest.h"

// What one item of a group answers: the download's outcome when it ended.
class VoDownloadItemResponse : public IVoServerHttpResponse {
public:
    explicit VoDownloadItemResponse(std::shared_ptr<VoDownload> download);

    // The download's Url when it ended: after a last attempt on the primary
    // server it may already name the fallback.
    const std::string& RequestUrl() const noexcept { return _requestUrl; }
    bool IsError() const override { return _isError; }
    int HttpStatus() const override { return _httpStatus; }
    std::optional<VoWebExceptionStatus> SocketStatus() const noexcept { return _socketStatus; }
    // Empty without an error.
    std::string ErrorMessage() const override { return _errorMessage.value_or(""); }
    // On success, where the transfer wrote before the file was staged.
    const std::optional<std::string>& CachedFilePath() const noexcept { return _cachedFilePath; }
    // The file is on disk, not in memory.
    std::shared_ptr<const std::vector<std::uint8_t>> Data() const override { return nullptr; }
    const std::shared_ptr<VoDownload>& Download() const noexcept { return _download; }
    std::string ToString() const;

private:
    std::shared_ptr<VoDownload> _download;
    std::string _requestUrl;
    bool _isError = false;
    int _httpStatus = 0;
    std::optional<VoWebExceptionStatus> _socketStatus;
    std::optional<std::string> _errorMessage;
    std::optional<std::string> _cachedFilePath;
};

// What a group answers: in error when any item is, reporting the first
// failed item in the order the items ended.
class VoDownloadGroupResponseBase : public IVoServerHttpResponse {
public:
    bool IsError() const override { return _isError; }
    int HttpStatus() const override { return _httpStatus; }
    std::optional<VoWebExceptionStatus> SocketStatus() const noexcept { return _socketStatus; }
    std::string ErrorMessage() const override { return _errorMessage.value_or(""); }
    // Never set.
    const std::optional<std::string>& CachedFilePath() const noexcept { return _cachedFilePath; }
    std::shared_ptr<const std::vector<std::uint8_t>> Data() const override { return nullptr; }
    const std::vector<std::shared_ptr<IVoServerResponse>>& Responses() const noexcept { return _responses; }
    std::string ToString() const;

protected:
    VoDownloadGroupResponseBase(std::vector<std::shared_ptr<IVoServerResponse>> responses,
                                const VoDownloadItemResponse* (*asItem)(const IVoServerResponse*));
    // A group that ended before it had items: in error with the reason, as a
    // group whose items were cancelled answers (no HTTP status).
    explicit VoDownloadGroupResponseBase(std::string cancelReason)
        : _isError(true),
          _httpStatus(0),
          _socketStatus(VoWebExceptionStatus::UnknownError),
          _errorMessage(std::move(cancelReason)) {}

private:
    bool _isError = false;
    int _httpStatus = 200;
    std::optional<VoWebExceptionStatus> _socketStatus;
    std::optional<std::string> _errorMessage;
    std::optional<std::string> _cachedFilePath;
    std::vector<std::shared_ptr<IVoServerResponse>> _responses;
};

template <class TItemResponse>
class VoDownloadGroupResponseT : public VoDownloadGroupResponseBase {
public:
    explicit VoDownloadGroupResponseT(std::vector<std::shared_ptr<IVoServerResponse>> responses)
        : VoDownloadGroupResponseBase(std::move(responses), [](const IVoServerResponse* response) {
              return static_cast<const VoDownloadItemResponse*>(dynamic_cast<const TItemResponse*>(response));
          }) {}
    explicit VoDownloadGroupResponseT(std::string cancelReason)
        : VoDownloadGroupResponseBase(std::move(cancelReason)) {}
};

namespace vodownloadgroup {
void Log(const std::string& text);
std::string Quoted(const std::string& text);
std::string DurationText(const TimeSpan& duration);
int NoProgressTimeoutMilliseconds();
}  // namespace vodownloadgroup

// One file of a group: queues its download and answers when it has ended.
// TSelf is the concrete item class, for the duplicate check.
template <class TResponse, class TSelf>
class VoDownloadItemRequestT : public VoServerRequestT<TResponse> {
public:
    using typename VoServerRequestT<TResponse>::OnResponse;

    const std::shared_ptr<VoDownload>& Download() const noexcept { return _download; }

    void Cancel(const std::optional<std::string>& reason = std::nullopt) override {
        // A merged item leaves the one in flight, which goes on for the
        // others; its own download, never queued, answers as cancelled.
        this->DetachFromOriginal();
        if (_download != nullptr) _download->Cancel(reason.value_or("Cancelled"));
    }
    bool CheckIsDuplicate(const VoServerRequest& other) const override {
        const auto* item = dynamic_cast<const TSelf*>(&other);
        return item != nullptr && item->Download() != nullptr && _download != nullptr &&
               item->Download()->Url() == _download->Url();
    }
    std::string GetSummaryString() const override { return _download != nullptr ? _download->Url() : ""; }
    std::string ToString() const {
        const std::shared_ptr<TResponse> response = this->Response();
        return "[Download Request]: src=" + vodownloadgroup::Quoted(GetSummaryString()) + "; dest=" +
               (_download == nullptr || _download->DestFolder.empty()
                    ? std::string("default")
                    : vodownloadgroup::Quoted(_download->DestFolder)) +
               "; response=" + (response != nullptr ? response->ToString() : std::string("[null]")) +
               "; duration=" + vodownloadgroup::DurationText(this->Duration());
    }

protected:
    VoDownloadItemRequestT(const VoEngineFilePath& destPath, OnResponse callback)
        : VoServerRequestT<TResponse>(std::move(callback)), _life(std::make_shared<VoDownloadItemRequestT*>(this)) {
        VoAssert::IsTrue(destPath.IsWritableAtRuntime(), "Destination folder type is not writable at runtime: {0}",
                         VoEnumToText(destPath.FolderType()));
    }

    // The download's completion, which answers this request.
    VoDownload::OnDownloadFileComplete CompletionCallback() const {
        std::weak_ptr<VoDownloadItemRequestT*> life = _life;
        return [life](VoDownload& download) {
            if (auto self = life.lock()) (*self)->OnDownloaded(download);
        };
    }

    void StartRequestInternal() override {
        if (!VoAssert::IsNotNull(_download.get())) return;
        VoDownloadService::Instance().QueueDownload(_download);
    }

    void OnDownloaded(VoDownload& download) {
        this->SetResponse(std::make_shared<TResponse>(download.shared_from_this()));
    }

    std::shared_ptr<VoDownload> _download;

private:
    // Late completions after this request is gone find it expired.
    std::shared_ptr<VoDownloadItemRequestT*> _life;
};

// A group over TFiles (held by identity: groups over the same list object
// are duplicates). TSelf is the concrete group class; it makes the items.
template <class TGroupResponse, class TItemRequest, class TItemResponse, class TFiles, class TSelf>
class VoDownloadGroupRequestT : public VoServerRequestT<TGroupResponse> {
public:
    using typename VoServerRequestT<TGroupResponse>::OnResponse;

    const std::shared_ptr<const TFiles>& Files() const noexcept { return _files; }
    const VoEngineFilePath& DestPath() const noexcept { return _destPath; }
    const std::string& Url() const noexcept { return _url; }
    const std::optional<std::string>& FallbackUrl() const noexcept { return _fallbackUrl; }
    // Empty until the group is started.
    const std::vector<std::shared_ptr<TItemRequest>>& DownloadRequests() const noexcept { return _downloadRequests; }

    // The request manager has ended the group.
    bool IsComplete() const { return this->Response() != nullptr; }

    // The mean progress of the items, each counting once whatever its size.
    float GetProgress() const {
        if (IsComplete()) return 1.0f;
        if (_downloadRequests.empty()) return 0.0f;
        float sum = 0.0f;
        for (const auto& item : _downloadRequests)
            sum += item->Download() != nullptr ? item->Download()->Progress() : 0.0f;
        return std::clamp(sum / static_cast<float>(_downloadRequests.size()), 0.0f, 1.0f);
    }

    void Cancel(const std::optional<std::string>& reason = std::nullopt) override {
        vodownloadgroup::Log("Cancelling group download - " + ToString());
        // Merged into an equal group in flight: this caller leaves with a
        // cancellation, and the group sent goes on for the others.
        if (this->DetachFromOriginal()) {
            _responded = true;
            this->SetResponse(std::make_shared<TGroupResponse>(std::string("Group cancelled")));
            return;
        }
        for (const auto& item : _downloadRequests) {
            if (item->Response() == nullptr) item->Cancel("Group cancelled");
        }
        CheckGroupComplete();
    }

    bool CheckIsDuplicate(const VoServerRequest& other) const override {
        const auto* group = dynamic_cast<const TSelf*>(&other);
        return group != nullptr && group->Files() != nullptr && group->Files().get() == _files.get();
    }
    std::string GetSummaryString() const override { return "TODO"; }
    std::string ToString() const {
        const std::shared_ptr<TGroupResponse> response = this->Response();
        return "[Download Request]; dest=" + vodownloadgroup::Quoted(_destPath.GetPath()) +
               "; response=" + (response != nullptr ? response->ToString() : std::string("[null]")) +
               "; duration=" + vodownloadgroup::DurationText(this->Duration());
    }

protected:
    VoDownloadGroupRequestT(std::shared_ptr<const TFiles> files, VoEngineFilePath destPath, std::string url,
                            std::optional<std::string> fallbackUrl, OnResponse callback)
        : VoServerRequestT<TGroupResponse>(std::move(callback)),
          _files(std::move(files)),
          _destPath(std::move(destPath)),
          _url(std::move(url)),
          _fallbackUrl(std::move(fallbackUrl)),
          _noProgressTimeout(vodownloadgroup::NoProgressTimeoutMilliseconds()) {}

    // The item request for file index of the list.
    virtual std::shared_ptr<TItemRequest> CreateItem(int index, typename TItemRequest::OnResponse callback) = 0;
    virtual int FileCount() const = 0;

    void StartRequestInternal() override {
        std::weak_ptr<VoServerRequest> weak = this->weak_from_this();
        auto onItem = [weak](std::shared_ptr<TItemResponse> response, bool) {
            if (auto self = std::static_pointer_cast<VoDownloadGroupRequestT>(weak.lock())) {
                self->OnItemResponse(std::move(response));
            }
        };
        const int count = FileCount();
        _downloadRequests.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) _downloadRequests.push_back(CreateItem(i, onItem));
        std::vector<std::shared_ptr<VoServerRequest>> items(_downloadRequests.begin(), _downloadRequests.end());
        VoServer::Instance().StartRequests(items)->Dispose();
        VoUpdateLoop watchdog = [weak]() -> VoYieldInstruction* {
            auto self = std::static_pointer_cast<VoDownloadGroupRequestT>(weak.lock());
            if (self == nullptr) return VoYield::Stop();
            return self->WatchdogStep();
        };
        VoMasterLoopRunner::Instance().StartLoop(std::move(watchdog), "VoDownloadGroupRequest", false,
                                                 VoLoopPhase::Update);
        _startTime = DateTime::UtcNow();
    }

private:
    void OnItemResponse(std::shared_ptr<TItemResponse> response) {
        if (response != nullptr && _seenResponses.insert(response.get()).second) {
            _downloadResponses.push_back(std::move(response));
        }
        CheckGroupComplete();
    }

    void CheckGroupComplete() {
        std::size_t answered = 0;
        for (const auto& item : _downloadRequests) {
            std::shared_ptr<IVoServerResponse> response = item->Response();
            if (response == nullptr) continue;
            // A set, not a search of the list: a group of thousands of files
            // answers each item in constant time.
            if (_seenResponses.insert(response.get()).second) _downloadResponses.push_back(response);
            ++answered;
        }
        VoAssert::IsTrue(_downloadRequests.size() >= answered);
        if (_downloadResponses.size() == _downloadRequests.size() && !_responded) {
            _responded = true;
            this->SetResponse(std::make_shared<TGroupResponse>(_downloadResponses));
        }
    }

    VoYieldInstruction* WatchdogStep() {
        if (_responded || IsComplete()) return VoYield::Stop();
        const float progress = GetProgress();
        // Bytes count as progress too: a reply without a length reports no
        // fraction while it arrives.
        std::int64_t received = 0;
        for (const auto& item : _downloadRequests) {
            if (item->Download() != nullptr) received += item->Download()->ReceivedBytes();
        }
        const DateTime now = DateTime::UtcNow();
        if (!_startTime || progress > _lastProgress || received > _lastReceived) {
            _startTime = now;
            _lastProgress = std::max(progress, _lastProgress);
            _lastReceived = std::max(received, _lastReceived);
            return VoYield::Continue();
        }
        if ((now - *_startTime).TotalMilliseconds() > static_cast<double>(_noProgressTimeout)) {
            vodownloadgroup::Log("Group download no progress time-out.");
            Cancel(std::nullopt);
            return VoYield::Stop();
        }
        return VoYield::Continue();
    }

    std::shared_ptr<const TFiles> _files;
    VoEngineFilePath _destPath;
    std::string _url;
    std::optional<std::string> _fallbackUrl;
    std::vector<std::shared_ptr<TItemRequest>> _downloadRequests;
    std::vector<std::shared_ptr<IVoServerResponse>> _downloadResponses;
    std::unordered_set<const IVoServerResponse*> _seenResponses;
    std::optional<DateTime> _startTime;
    float _lastProgress = 0.0f;
    std::int64_t _lastReceived = 0;
    int _noProgressTimeout = 0;
    // The response is built once.
    bool _responded = false;
};
