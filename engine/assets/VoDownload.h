#pragma once
// One file to fetch from a content server: a bundle of the manifest or a
// plain file named by its server path. Builds the address on a primary and
// an optional fallback server, runs the attempts with their retry and
// fallback rules, and moves the received file into its staging location.
// The download service runs StartAndWait; a download ends with exactly one
// call of its completion callback and is not reused.
//
//   auto download = VoDownload::CreateDownload("Config/pack.voa", cacheRoot, cdnUrl, fallbackUrl,
//                                              [](VoDownload& done) { ... done.StagedPath() ... });
//   VoDownloadService::Instance().QueueDownload(download);
//
// Main thread only, except the transfer callbacks, which only publish
// progress through atomics. Always held by std::shared_ptr.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/VoHttpRequest.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "engine/core/loops/VoCoroutine.h"

class VoAssetBundleInfo;

// Queue order of a download; a smaller value is served first.
enum class VoDownloadPriority : std::int32_t {
    Highest = 0,
    Higher = 1,
    High = 2,
    Normal = 3,
    Low = 4,
    Lower = 5,
    Lowest = 6,
    Count = 7,
};

class VoDownload : public std::enable_shared_from_this<VoDownload> {
public:
    using OnDownloadFileComplete = std::function<void(VoDownload& download)>;

    // Bundle form: the bundle's remote path below url, staged at the bundle's staging path.
    static std::shared_ptr<VoDownload> CreateDownload(std::shared_ptr<VoAssetBundleInfo> bundleInfo,
                                                      const std::string& destFolder, const std::string& url,
                                                      const std::optional<std::string>& fallbackServerUrl,
                                                      OnDownloadFileComplete onDownloadComplete);
    // File form: serverPath below url, staged under "Downloaded" in the temporary cache.
    static std::shared_ptr<VoDownload> CreateDownload(const std::string& serverPath, const std::string& destFolder,
                                                      const std::string& url,
                                                      const std::optional<std::string>& fallbackServerUrl,
                                                      OnDownloadFileComplete onDownloadComplete);

    VoDownload(std::shared_ptr<VoAssetBundleInfo> bundleInfo, std::string destFolder, const std::string& url,
               const std::optional<std::string>& fallbackServerUrl, OnDownloadFileComplete onDownloadComplete);
    VoDownload(const std::string& serverPath, std::string destFolder, const std::string& url,
               const std::optional<std::string>& fallbackServerUrl, OnDownloadFileComplete onDownloadComplete);
    VoDownload(const VoDownload&) = delete;
    VoDownload& operator=(const VoDownload&) = delete;

    // This priority minus the other's.
    int CompareTo(const VoDownload& other) const noexcept;

    int Retries = 0;
    int RetriesBeforeFallback = 0;
    VoDownloadPriority Priority = VoDownloadPriority::Normal;
    int Attempts = 0;
    std::string DestFolder;
    std::string RemoteFilePath;
    OnDownloadFileComplete OnDownloadComplete;

    const std::string& BaseUrl() const noexcept { return _baseUrl; }
    // Asserted not empty; blanks become "%20".
    void SetBaseUrl(const std::string& url);
    const std::optional<std::string>& FallbackUrl() const noexcept { return _fallbackUrl; }
    void SetFallbackUrl(const std::optional<std::string>& url);
    const std::shared_ptr<VoAssetBundleInfo>& BundleInfo() const noexcept { return _bundleInfo; }

    bool UseFallback() const noexcept;
    std::string Url() const;
    // Where the transfer writes; empty when the address names no plain file.
    std::string DestinationPath() const;
    VoEngineFilePath StagingPath() const;
    std::string StagedPath() const { return StagingPath().GetPath(); }
    bool WasCancelled() const;

    // The routine of the whole download, one step per frame while it waits.
    VoCoroutine StartAndWait();
    void Cancel(const std::optional<std::string>& reason);

    bool IsError() const;
    // None without an error.
    std::optional<std::string> GetErrorMessage() const;
    VoHttpRequest::Error GetException() const;
    // 0 when there is none.
    int GetHttpStatusCode() const;
    // None when the error is no transport error.
    std::optional<VoWebExceptionStatus> GetWebExceptionStatus() const;
    float Progress() const noexcept;
    std::int64_t ExpectedSize() const noexcept;
    // Body bytes the current transfer has received, whether or not the reply
    // announced its length.
    std::int64_t ReceivedBytes() const noexcept;

    // Why the address cannot be fetched (not absolute, no host); empty when
    // it can. Such a download fails at once, without a transfer.
    const std::string& AddressError() const noexcept { return _addressError; }

    // The server part of an absolute address: scheme, host and a port other
    // than the scheme's default. Throws std::invalid_argument for an address
    // that is not absolute; the constructors catch it (AddressError).
    static std::string ServerPart(const std::string& url);

private:
    // What one transfer's callbacks publish; a late callback of an earlier
    // transfer writes into that transfer's record, not the current one.
    struct Attempt {
        std::shared_ptr<VoHttpRequest> transfer;
        std::atomic<float> progress{0.0f};
        std::atomic<std::int64_t> expectedSize{0};
        std::atomic<std::int64_t> receivedBytes{0};
    };

    void Init(const std::string& url, const std::string& remotePath,
              const std::optional<std::string>& fallbackServerUrl);
    void SetupAttempt();
    bool ShouldRetry();
    void StageFile(const VoEngineFilePath& staging);
    void Complete();
    std::string FailureDetails() const;
    static VoCoroutineSequence Run(std::shared_ptr<VoDownload> self);

    std::shared_ptr<VoAssetBundleInfo> _bundleInfo;
    std::string _baseUrl;
    std::optional<std::string> _fallbackUrl;
    std::shared_ptr<Attempt> _attempt;
    // A staging failure ends the download failed, over a successful transfer.
    VoHttpRequest::Error _stagingError;
    std::string _addressError;
    bool _completed = false;
};
