#pragma once
// A request that downloads a group of files relative to a base address and
// calls back once, on the main thread, when every file is done. The download
// service carries it out; the request manager (VoServer) starts it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/IVoServerRequest.h"

struct VoDownloadFileResponse {
    bool IsError = false;
    // Complete path of the downloaded file in the temporary cache, when known.
    std::optional<std::string> StagedPath;
};

struct VoDownloadFileGroupResponse {
    bool IsError = false;
    std::string ErrorMessage;
    std::vector<VoDownloadFileResponse> Responses;

    std::string ToString() const;
};

class VoDownloadFileGroupRequest final : public IVoServerRequest {
public:
    using Callback = std::function<void(const VoDownloadFileGroupResponse& response)>;

    VoDownloadFileGroupRequest(std::vector<std::string> fileList, std::string destPath, std::string url,
                               std::string fallbackUrl, Callback callback);

    const std::vector<std::string>& FileList() const noexcept { return _fileList; }
    const std::string& DestPath() const noexcept { return _destPath; }
    const std::string& Url() const noexcept { return _url; }
    const std::string& FallbackUrl() const noexcept { return _fallbackUrl; }
    VoServerRequestState GetState() const override { return _state; }
    std::string ToString() const;

    // Called by the download service.
    void MarkStarted() noexcept { _state = VoServerRequestState::InProgress; }
    // Delivers the response once; later calls do nothing.
    void Complete(const VoDownloadFileGroupResponse& response);

private:
    std::vector<std::string> _fileList;
    std::string _destPath;
    std::string _url;
    std::string _fallbackUrl;
    Callback _callback;
    VoServerRequestState _state = VoServerRequestState::NotStarted;
};

// The request manager's entry for starting requests. The download service
// installs the starter; without one a group request ends at once with an error.
class VoServer {
public:
    using Starter = std::function<void(const std::shared_ptr<VoDownloadFileGroupRequest>& request)>;

    static void StartRequests(const std::vector<std::shared_ptr<VoDownloadFileGroupRequest>>& requests);
    // Null removes the starter.
    static void SetRequestStarter(Starter starter);
};
