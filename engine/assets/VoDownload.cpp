/*
 * Fetches one file, with retries and an optional fallback server, and moves it to its staging
 * path. The constructors split the address into a server part and RemoteFilePath, and Url joins
 * them again, choosing the server by the number of attempts made. Run is the coroutine that drives
 * it: it starts a transfer, waits while it is busy, asks ShouldRetry after a failure, stages the
 * result and calls Complete. Each attempt has its own record of transfer and progress, which the
 * getters read. Cancel can come before or during Run, and _completed keeps the callback to one
 * call.
 */
#include "engine/assets/VoDownload.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/assets/VoDownloadService.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoTransferLimits.h"

namespace {

void Log(const std::string& text) { VoDebug::LogUnchecked("{0}", text); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The address split at its authority; throws for one that is not absolute.
struct ParsedUrl {
    std::string scheme;
    std::string authority;
    std::string path;
};

// For scheme HTTPS, authority user@Host:443 and the rest "/a b?x=1" the result is https, Host:443
// and /a%20b. The host keeps its case here; ServerPart lowers it.
ParsedUrl Parse(const std::string& url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0)
        throw std::invalid_argument("Not an absolute address: " + url);
    ParsedUrl parsed;
    parsed.scheme = Lower(url.substr(0, schemeEnd));
    const std::string rest = url.substr(schemeEnd + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    parsed.authority = rest.substr(0, authorityEnd);
    const std::size_t at = parsed.authority.rfind('@');
    // Drops user name and password, so they do not reach the server part built from this.
    if (at != std::string::npos) parsed.authority.erase(0, at + 1);
    if (parsed.authority.empty()) throw std::invalid_argument("No host in address: " + url);
    std::string path = authorityEnd == std::string::npos ? std::string() : rest.substr(authorityEnd);
    path = path.substr(0, path.find_first_of("?#"));
    // An address that ends after the host, or goes straight on to a query, gets the root path.
    // RemoteFilePath therefore has a leading slash to separate it from the server part.
    parsed.path = path.empty() ? "/" : ReplaceAll(path, " ", "%20");
    return parsed;
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    if (scheme == "ftp") return 21;
    // No port text equals -1, so ServerPart keeps whatever port an address of another scheme
    // gives.
    return -1;
}

// The platform path join: the second part as it is when it is rooted.
std::string JoinPath(const std::string& first, const std::string& second) {
    // "/cdn" and "b.uab" give /cdn/b.uab, "/cdn" and "/b.uab" give /b.uab. An empty second part
    // leaves a trailing slash: "/cdn" becomes "/cdn/".
    if (first.empty() || (!second.empty() && second.front() == '/')) return second;
    if (first.back() == '/') return first + second;
    return first + "/" + second;
}

// A name from outside that names a file in one folder and nothing else.
bool IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both kinds of slash are refused on all platforms, along with control characters.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20; });
}

// The last segment of the address with "%20" turned back into blanks, split
// into stem and extension.
std::pair<std::string, std::string> FileNameOf(const std::string& url) {
    const std::size_t slash = url.rfind('/');
    const std::string name = ReplaceAll(slash == std::string::npos ? url : url.substr(slash + 1), "%20", " ");
    const std::size_t dot = name.rfind('.');
    // A dot in front is part of the stem: ".cache" has no extension, while "a.b.uab" splits into
    // "a.b" and ".uab".
    if (dot == std::string::npos || dot == 0) return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

std::shared_ptr<VoDownload> VoDownload::CreateDownload(std::shared_ptr<VoAssetBundleInfo> bundleInfo,
                                                       const std::string& destFolder, const std::string& url,
                                                       const std::optional<std::string>& fallbackServerUrl,
                                                       OnDownloadFileComplete onDownloadComplete) {
    // Downloads must be owned by a shared_ptr, because StartAndWait, Complete and Cancel call
    // shared_from_this.
    return std::make_shared<VoDownload>(std::move(bundleInfo), destFolder, url, fallbackServerUrl,
                                        std::move(onDownloadComplete));
}

std::shared_ptr<VoDownload> VoDownload::CreateDownload(const std::string& serverPath, const std::string& destFolder,
                                                       const std::string& url,
                                                       const std::optional<std::string>& fallbackServerUrl,
                                                       OnDownloadFileComplete onDownloadComplete) {
    return std::make_shared<VoDownload>(serverPath, destFolder, url, fallbackServerUrl, std::move(onDownloadComplete));
}

VoDownload::VoDownload(std::shared_ptr<VoAssetBundleInfo> bundleInfo, std::string destFolder, const std::string& url,
                       const std::optional<std::string>& fallbackServerUrl, OnDownloadFileComplete onDownloadComplete)
    : DestFolder(std::move(destFolder)),
      OnDownloadComplete(std::move(onDownloadComplete)),
      _bundleInfo(std::move(bundleInfo)) {
    std::string remotePath;
    // For an unknown bundle the remote path stays empty. StagingPath is then empty too, and Run
    // cancels the attempt instead of fetching anything.
    if (VoAssetBundleBase* bundle = VoAssetBundleManager::Instance().GetBundle(_bundleInfo)) {
        remotePath = bundle->RemotePath();
    }
    Init(url, remotePath, fallbackServerUrl);
}

VoDownload::VoDownload(const std::string& serverPath, std::string destFolder, const std::string& url,
                       const std::optional<std::string>& fallbackServerUrl, OnDownloadFileComplete onDownloadComplete)
    : DestFolder(std::move(destFolder)), OnDownloadComplete(std::move(onDownloadComplete)) {
    Init(url, serverPath, fallbackServerUrl);
}

void VoDownload::Init(const std::string& url, const std::string& remotePath,
                      const std::optional<std::string>& fallbackServerUrl) {
    // Addresses come from settings and the command line: one that cannot be
    // fetched is this download's error, never a throw out of its creator.
    try {
        const ParsedUrl parsed = Parse(url);
        // A remote path with a leading slash replaces the path of the address; any other is
        // appended to it.
        RemoteFilePath = JoinPath(parsed.path, remotePath);
        _baseUrl = ReplaceAll(ServerPart(url), " ", "%20");
    } catch (const std::exception& error) {
        _addressError = std::string("Bad download address: ") + error.what();
        // Still filled in, so that Url has something to show in the log lines.
        _baseUrl = ReplaceAll(url, " ", "%20");
        RemoteFilePath = JoinPath("/", remotePath);
    }
    if (fallbackServerUrl && !fallbackServerUrl->empty()) {
        try {
            SetFallbackUrl(ServerPart(*fallbackServerUrl));
        } catch (const std::exception& error) {
            // Keeps the first error. A bad fallback address alone sets it too, and Run then fails
            // the download with this text without starting a transfer.
            if (_addressError.empty()) _addressError = std::string("Bad fallback download address: ") + error.what();
            SetFallbackUrl(std::nullopt);
        }
    }
    if (!_addressError.empty()) VoDebug::LogError("VoDownload: {0}", _addressError);
    if (std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance()) {
        Retries = config->DownloadRetries->Value();
        RetriesBeforeFallback = config->DownloadRetriesBeforeFallback->Value();
    } else {
        Retries = 3;
        RetriesBeforeFallback = 2;
    }
}

std::string VoDownload::ServerPart(const std::string& url) {
    const ParsedUrl parsed = Parse(url);
    std::string host = parsed.authority;
    std::string port;
    const std::size_t bracket = host.rfind(']');
    const std::size_t colon = host.rfind(':');
    // The colons inside a bracketed IPv6 host do not start a port, so the last colon counts when
    // it stands behind the closing bracket.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        port = host.substr(colon + 1);
        host.erase(colon);
    }
    std::string server = parsed.scheme + "://" + Lower(host);
    // Leaves out the scheme's usual port: https with Host:443 gives the bare host, with Host:8080
    // the port stays.
    if (!port.empty() && port != std::to_string(DefaultPort(parsed.scheme))) server += ":" + port;
    return server;
}

int VoDownload::CompareTo(const VoDownload& other) const noexcept {
    // Negative when this download has the smaller Priority value, so an ascending sort puts
    // smaller values first.
    return static_cast<int>(Priority) - static_cast<int>(other.Priority);
}

void VoDownload::SetBaseUrl(const std::string& url) {
    VoAssert::IsNotNullOrEmpty(url);
    _baseUrl = ReplaceAll(url, " ", "%20");
}

void VoDownload::SetFallbackUrl(const std::optional<std::string>& url) {
    _fallbackUrl = url ? std::optional(ReplaceAll(*url, " ", "%20")) : std::nullopt;
}

// Attempts counts finished transfers. With RetriesBeforeFallback at 2, the first two use the main
// server and the third is the first to use the fallback.
bool VoDownload::UseFallback() const noexcept { return _fallbackUrl.has_value() && Attempts >= RetriesBeforeFallback; }

std::string VoDownload::Url() const { return (UseFallback() ? *_fallbackUrl : _baseUrl) + RemoteFilePath; }

std::string VoDownload::DestinationPath() const {
    const auto [stem, extension] = FileNameOf(Url());
    // An empty result is the sign for Run to refuse the address before it writes a file.
    if (!IsSafeFileName(stem + extension)) return {};
    return JoinPath(DestFolder, stem) + extension;
}

VoEngineFilePath VoDownload::StagingPath() const {
    if (_bundleInfo != nullptr) {
        if (VoAssetBundleBase* bundle = VoAssetBundleManager::Instance().GetBundle(_bundleInfo)) {
            // The same path that VoDlcManager reads when it promotes the bundle, so both must go
            // on taking it from the bundle object.
            return bundle->DownloadedStagingPath;
        }
        return {};
    }
    auto [stem, extension] = FileNameOf(Url());
    if (!IsSafeFileName(stem + extension)) return {};
    return VoEngineFilePath(VoEngineFolderTypes::TemporaryCachePath, "Downloaded", stem, extension, std::nullopt);
}

bool VoDownload::WasCancelled() const { return _attempt != nullptr && _attempt->transfer->WasCancelled(); }

float VoDownload::Progress() const noexcept { return _attempt != nullptr ? _attempt->progress.load() : 0.0f; }

std::int64_t VoDownload::ExpectedSize() const noexcept {
    return _attempt != nullptr ? _attempt->expectedSize.load() : 0;
}

std::int64_t VoDownload::ReceivedBytes() const noexcept {
    return _attempt != nullptr ? _attempt->receivedBytes.load() : 0;
}

VoHttpRequest::Error VoDownload::GetException() const {
    if (_attempt == nullptr) return nullptr;
    // The transfer's error comes first; a staging error can arise after a transfer that succeeded.
    if (VoHttpRequest::Error error = _attempt->transfer->DlException()) return error;
    return _stagingError;
}

bool VoDownload::IsError() const { return GetException() != nullptr; }

std::optional<std::string> VoDownload::GetErrorMessage() const {
    VoHttpRequest::Error error = GetException();
    if (error == nullptr) return std::nullopt;
    return std::string(error->what());
}

int VoDownload::GetHttpStatusCode() const {
    if (_attempt == nullptr) return 0;
    const auto* reply = dynamic_cast<const VoHttpTransferException*>(GetException().get());
    // The status inside the exception takes precedence; 0 there means none, and the transfer is
    // asked instead.
    if (reply != nullptr && reply->HttpStatus() != 0) return reply->HttpStatus();
    return _attempt->transfer->GetHttpStatusCode();
}

std::optional<VoWebExceptionStatus> VoDownload::GetWebExceptionStatus() const {
    const auto* transport = dynamic_cast<const VoWebException*>(GetException().get());
    // The cast gives null both when there is no error and when the error is of another kind, so
    // either case has no status.
    if (transport == nullptr) return std::nullopt;
    return transport->Status();
}

void VoDownload::SetupAttempt() {
    // A new record for each attempt starts progress and sizes from zero, and late callbacks of an
    // earlier transfer cannot write into the current one.
    auto attempt = std::make_shared<Attempt>();
    attempt->transfer = std::make_shared<VoHttpRequest>();
    const VoTransferLimits limits = VoTransferLimits::Current();
    attempt->transfer->SetMaxBytes(_bundleInfo != nullptr ? limits.MaxBundleDownloadBytes
                                                          : limits.MaxFileDownloadBytes);
    // Weak: the transfer holds its callbacks, and the record holds the transfer.
    std::weak_ptr<Attempt> weak = attempt;
    attempt->transfer->SetOnDownLoadProgress([weak](const std::string&, std::int64_t received, std::int64_t total) {
        std::shared_ptr<Attempt> self = weak.lock();
        if (self == nullptr) return;
        self->expectedSize = total;
        self->receivedBytes = received;
        // Without a known total, progress stays where it is until completion sets it to 1. With 50
        // of 200 bytes it becomes 0.25.
        if (total <= 0) return;
        self->progress = std::clamp(static_cast<float>(received) / static_cast<float>(total), 0.0f, 1.0f);
    });
    attempt->transfer->SetOnDownLoadCompleted(
        [weak](const std::string&, VoHttpRequestResult result, const std::string&, VoHttpRequest::Error) {
            std::shared_ptr<Attempt> self = weak.lock();
            if (self != nullptr && result == VoHttpRequestResult::Success) self->progress = 1.0f;
        });
    _attempt = std::move(attempt);
}

bool VoDownload::ShouldRetry() {
    if (_attempt == nullptr || _attempt->transfer->DlException() == nullptr) return true;
    const std::optional<VoWebExceptionStatus> status = GetWebExceptionStatus();
    const int httpStatus = GetHttpStatusCode();
    // Failures that another try at the same server is not expected to cure. Other errors are
    // retried until Run has used up Retries.
    const bool hard = status == VoWebExceptionStatus::ConnectFailure || status == VoWebExceptionStatus::TrustFailure ||
                      httpStatus == 403 || httpStatus == 404;
    if (!hard) return true;
    if (!_fallbackUrl || Attempts >= RetriesBeforeFallback) return false;
    // Brings the switch to the fallback forward. Attempts already includes the failed one, so
    // after a 404 on the first try the limit drops from 2 to 1 and the next transfer uses the
    // fallback.
    RetriesBeforeFallback = Attempts;
    return true;
}

std::string VoDownload::FailureDetails() const {
    std::string text;
    if (const int status = GetHttpStatusCode(); status != 0) text += "  HttpStatusCode = " + std::to_string(status);
    if (const auto status = GetWebExceptionStatus()) text += "  WebExceptionStatus: " + ::ToString(*status);
    return text;
}

VoCoroutine VoDownload::StartAndWait() {
    std::shared_ptr<VoDownload> self = shared_from_this();
    // The callable holds the download, so it stays alive while it waits to be started.
    return [self] { return Run(self); };
}

// The pointer is taken by value so that the coroutine frame owns a share; the download then
// survives the pauses at co_yield even if others let go of it.
VoCoroutineSequence VoDownload::Run(std::shared_ptr<VoDownload> self) {
    // Cancelled while it waited for its turn: it has answered already.
    if (self->_completed) co_return;
    const VoEngineFilePath staging = self->StagingPath();
    const bool stagingKnown = staging.FileNameWithExtension().has_value();
    // A staged file from an earlier run ends the download without a transfer. The made-up success
    // gives the getters a record to read, with the size of the file on disk.
    if (stagingKnown && VoFileUtils::FileExists(staging)) {
        self->SetupAttempt();
        const std::int64_t size = VoFileUtils::FileSize(staging.GetPath());
        self->_attempt->transfer->CreateFakeSuccessResponse(size);
        self->_attempt->progress = 1.0f;
        self->_attempt->expectedSize = size;
    } else {
        while (true) {
            // Retries counts the tries after the first: with 3, up to four transfers run, with
            // Attempts at 0, 1, 2 and 3.
            if (self->Attempts > 0 && self->Attempts > self->Retries) break;
            if (self->Attempts > 0) {
                Log("Attempting to retry the download for : " + self->Url() +
                    (self->UseFallback() ? " (Using FALLBACK URL:" + *self->_fallbackUrl + ")  " : std::string()) +
                    " (Attempt " + std::to_string(self->Attempts) + " of " + std::to_string(self->Retries) + ")");
            }
            self->SetupAttempt();
            const std::shared_ptr<VoHttpRequest> transfer = self->_attempt->transfer;
            const std::string destination = self->DestinationPath();
            if (!self->_addressError.empty()) {
                transfer->FailWithoutTransfer(self->_addressError);
            } else if (destination.empty() || !stagingKnown) {
                // The address would name a folder or a place outside the download folders.
                transfer->CancelAsync("Not a plain file name: " + self->Url());
            } else {
                transfer->DownloadFileAsync(self->Url(), destination);
            }
            while (transfer->IsBusy()) co_yield VoYield::Continue();
            // Raised before ShouldRetry, which reads the count with the failed attempt included,
            // and before the next Url, which picks its server by it.
            ++self->Attempts;
            // A bad address cannot improve and a cancelled transfer was ended on purpose, so
            // neither is tried again.
            if (transfer->DlException() != nullptr && self->_addressError.empty() && self->ShouldRetry() &&
                !transfer->WasCancelled()) {
                Log("VoDownload: Download attempt failed. " + self->FailureDetails() +
                    "   Error = " + self->GetErrorMessage().value_or("") + "   Url = " + self->Url());
                continue;
            }
            break;
        }
    }
    if (self->IsError()) {
        Log("VoDownload: Download failed " +
            (self->WasCancelled() ? std::string()
                                  : " Attempts: " + std::to_string(self->Attempts) + self->FailureDetails()) +
            "   Error = " + self->GetErrorMessage().value_or("") + "   Url = " + self->Url());
    } else {
        self->StageFile(staging);
    }
    self->Complete();
}

void VoDownload::StageFile(const VoEngineFilePath& staging) {
    // Attempts has gone up since the transfer started, so Url may name the other server by now.
    // The file name comes from RemoteFilePath, which both servers share, so this is still the path
    // that was written.
    const std::string destination = DestinationPath();
    try {
        // False when Run found the file already staged; then there is nothing to move.
        if (!VoFileUtils::FileExists(staging)) {
            VoFileUtils::EnsureFolderPathExistsForFile(staging);
            VoFileUtils::MoveFile(destination, staging.GetPath(), true);
        }
        Log("VoDownload: Download succeeded. Staged to: " + staging.GetPath() + " <= (" + Url() + ")");
    } catch (const std::exception& error) {
        Log("VoDownload: Staging failed when moving file: " + destination + " => " + staging.GetPath() +
            " <= (Source:" + Url() + ")");
        if (!VoFileUtils::FileExists(destination)) Log("Downloaded file does not exist");
        if (VoFileUtils::FileExists(staging)) Log("File already exists at staging location");
        VoDebug::LogException(&error);
        // Makes IsError true although the transfer succeeded, so the completion callback sees a
        // failed download.
        _stagingError = std::make_shared<const std::runtime_error>(error.what());
    }
}

void VoDownload::Complete() {
    if (_completed) return;
    // Set before the callback runs, so a Cancel from inside it returns at once and the callback is
    // not entered twice.
    _completed = true;
    if (OnDownloadComplete) {
        // The callback may drop the last other hold on this download.
        std::shared_ptr<VoDownload> keep = shared_from_this();
        OnDownloadComplete(*this);
    }
}

void VoDownload::Cancel(const std::optional<std::string>& reason) {
    // A finished download keeps its outcome.
    if (_completed) return;
    // Taken out of the queue first, so a download that is still waiting does not get its turn
    // later.
    VoDownloadService::Instance().DequeueDownload(shared_from_this());
    if (_attempt != nullptr) {
        _attempt->transfer->CancelAsync(reason);
        // Run is still polling this transfer; it sees the cancellation, does not retry, and calls
        // Complete itself.
        return;
    }
    // Nothing has started yet, so an attempt is made just to carry the cancellation: WasCancelled
    // and GetException read it from there. If Run is entered later, it leaves at once because
    // _completed is set.
    SetupAttempt();
    _attempt->transfer->CancelAsync(reason);
    Complete();
}
