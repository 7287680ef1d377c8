#include "engine/assets/VoDownloadGroupRequest.h"

#include <cmath>

#include "engine/assets/VoDownloadBundleGroupRequest.h"
#include "engine/assets/VoDownloadFileGroupRequest.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"

namespace {

std::string StatusParts(int httpStatus, const std::optional<VoWebExceptionStatus>& socketStatus) {
    std::string text;
    if (httpStatus != 0) text += "; HttpStatus=" + std::to_string(httpStatus);
    if (socketStatus) text += "; SocketStatus=" + std::to_string(static_cast<int>(*socketStatus));
    return text;
}

}  // namespace

namespace vodownloadgroup {

void Log(const std::string& text) { VoDebug::LogUnchecked("{0}", text); }

std::string Quoted(const std::string& text) { return VoStringExtensions::WrapInQuotes(std::string_view(text)); }

std::string DurationText(const TimeSpan& duration) { return duration.ToString(); }

int NoProgressTimeoutMilliseconds() {
    std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
    const double total =
        config != nullptr ? config->DownloadGroupNoProgressTimeout->Value().TotalMilliseconds() : 30000.0;
    if (!(total > 0)) return 0;
    return static_cast<int>(std::min(std::trunc(total), 2147483647.0));
}

}  // namespace vodownloadgroup

// -- responses -----------------------------------------------------------------

VoDownloadItemResponse::VoDownloadItemResponse(std::shared_ptr<VoDownload> download) : _download(std::move(download)) {
    if (!VoAssert::IsNotNull(_download.get())) {
        _isError = true;
        _errorMessage = "No download";
        return;
    }
    _requestUrl = _download->Url();
    _isError = _download->IsError();
    _socketStatus = _download->GetWebExceptionStatus();
    _httpStatus = _download->GetHttpStatusCode();
    _errorMessage = _download->GetErrorMessage();
    if (!_isError) _cachedFilePath = _download->DestinationPath();
}

std::string VoDownloadItemResponse::ToString() const {
    if (_isError) {
        return "Failure: URL=" + _requestUrl + StatusParts(_httpStatus, _socketStatus) +
               "; Error=" + _errorMessage.value_or("");
    }
    return "Success: URL=" + _requestUrl + StatusParts(_httpStatus, _socketStatus) +
           "; CachedFilePath=" + vodownloadgroup::Quoted(_cachedFilePath.value_or(""));
}

VoDownloadGroupResponseBase::VoDownloadGroupResponseBase(
    std::vector<std::shared_ptr<IVoServerResponse>> responses,
    const VoDownloadItemResponse* (*asItem)(const IVoServerResponse*))
    : _responses(std::move(responses)) {
    for (const auto& response : _responses) {
        const VoDownloadItemResponse* item = asItem(response.get());
        if (item == nullptr) continue;
        _isError = item->IsError();
        if (_isError) {
            _socketStatus = item->SocketStatus();
            _httpStatus = item->HttpStatus();
            _errorMessage = item->ErrorMessage();
            break;
        }
    }
}

std::string VoDownloadGroupResponseBase::ToString() const {
    std::string text;
    if (_httpStatus != 0) text += "HttpStatus=" + std::to_string(_httpStatus);
    if (_socketStatus) text += "; SocketStatus=" + std::to_string(static_cast<int>(*_socketStatus));
    if (_isError) text += "; Error=" + _errorMessage.value_or("");
    return text + "; Responses count=" + std::to_string(_responses.size());
}

// -- bundles -------------------------------------------------------------------

VoDownloadBundleRequest::VoDownloadBundleRequest(std::shared_ptr<VoAssetBundleInfo> bundleInfo,
                                                 const VoEngineFilePath& destPath, const std::string& url,
                                                 const std::optional<std::string>& fallbackUrl, OnResponse callback)
    : VoDownloadItemRequestT(destPath, std::move(callback)) {
    _download =
        VoDownload::CreateDownload(std::move(bundleInfo), destPath.GetPath(), url, fallbackUrl, CompletionCallback());
}

namespace {

template <class T>
std::shared_ptr<const T> Required(std::shared_ptr<const T> files) {
    if (files == nullptr) throw std::invalid_argument("files");
    return files;
}

}  // namespace

VoDownloadBundleGroupRequest::VoDownloadBundleGroupRequest(std::shared_ptr<const VoAssetBundleInfoList> files,
                                                           VoEngineFilePath destPath, std::string url,
                                                           std::optional<std::string> fallbackUrl, OnResponse callback)
    : VoDownloadGroupRequestT(Required(std::move(files)), std::move(destPath), std::move(url), std::move(fallbackUrl),
                              std::move(callback)) {
    VoAssert::IsFalse(Files()->Empty());
}

std::shared_ptr<VoDownloadBundleRequest> VoDownloadBundleGroupRequest::CreateItem(
    int index, VoDownloadBundleRequest::OnResponse callback) {
    return std::make_shared<VoDownloadBundleRequest>(Files()->Get(index), DestPath(), Url(), FallbackUrl(),
                                                     std::move(callback));
}

// -- files ---------------------------------------------------------------------

VoDownloadFileRequest::VoDownloadFileRequest(const std::string& serverPath, const VoEngineFilePath& destPath,
                                             const std::string& url, const std::optional<std::string>& fallbackUrl,
                                             OnResponse callback)
    : VoDownloadItemRequestT(destPath, std::move(callback)) {
    _download = VoDownload::CreateDownload(serverPath, destPath.GetPath(), url, fallbackUrl, CompletionCallback());
}

VoDownloadFileGroupRequest::VoDownloadFileGroupRequest(std::shared_ptr<const VoList<VoString>> files,
                                                       VoEngineFilePath destPath, std::string url,
                                                       std::optional<std::string> fallbackUrl, OnResponse callback)
    : VoDownloadGroupRequestT(Required(std::move(files)), std::move(destPath), std::move(url), std::move(fallbackUrl),
                              std::move(callback)) {}

std::shared_ptr<VoList<VoString>> VoDownloadFileGroupRequest::MakeFileList(
    const std::vector<std::string>& serverPaths) {
    auto list = std::make_shared<VoList<VoString>>();
    for (const std::string& path : serverPaths) {
        list->AddChild(std::make_shared<VoString>(VoString::Text(path)), VoValueSource::CodeDefault);
    }
    return list;
}

std::shared_ptr<VoDownloadFileRequest> VoDownloadFileGroupRequest::CreateItem(
    int index, VoDownloadFileRequest::OnResponse callback) {
    const VoString* path = Files()->Item(index);
    const std::string serverPath = path != nullptr ? path->Value().value_or("") : std::string();
    return std::make_shared<VoDownloadFileRequest>(serverPath, DestPath(), Url(), FallbackUrl(), std::move(callback));
}
