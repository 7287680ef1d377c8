/*
 * Hands group downloads to the installed starter and brings each result back through a one-shot
 * callback. StartRequests passes every non-null request to the starter or, when none is installed,
 * completes it itself with an error. The starter is shared by all callers and guarded by g_mutex.
 */
#include "engine/config/VoDownloadFileGroupRequest.h"

#include <mutex>

namespace {

std::mutex g_mutex;
// Built on first use, so a starter may be installed even while other files' static objects are
// still being constructed.
VoServer::Starter& StoredStarter() {
    static VoServer::Starter starter;
    return starter;
}

}  // namespace

std::string VoDownloadFileGroupResponse::ToString() const {
    // Counts failed files apart from the group's own IsError: three responses with one error in a
    // group not marked as failed give "[Success] files=3 failed=1".
    int failed = 0;
    for (const VoDownloadFileResponse& response : Responses) {
        if (response.IsError) ++failed;
    }
    std::string text = IsError ? "[Error] " + ErrorMessage : std::string("[Success]");
    text += " files=" + std::to_string(Responses.size()) + " failed=" + std::to_string(failed);
    return text;
}

VoDownloadFileGroupRequest::VoDownloadFileGroupRequest(std::vector<std::string> fileList, std::string destPath,
                                                       std::string url, std::string fallbackUrl, Callback callback)
    : _fileList(std::move(fileList)),
      _destPath(std::move(destPath)),
      _url(std::move(url)),
      _fallbackUrl(std::move(fallbackUrl)),
      _callback(std::move(callback)) {}

std::string VoDownloadFileGroupRequest::ToString() const {
    std::string text = "VoDownloadFileGroupRequest url=" + _url + " fallback=" + _fallbackUrl + " files=[";
    for (size_t i = 0; i < _fileList.size(); ++i) {
        if (i > 0) text += ",";
        text += _fileList[i];
    }
    return text + "]";
}

void VoDownloadFileGroupRequest::Complete(const VoDownloadFileGroupResponse& response) {
    if (_state == VoServerRequestState::Finished) return;
    // Set before the callback runs, so a Complete call made from inside the callback returns at
    // the check above.
    _state = VoServerRequestState::Finished;
    // The callback may drop the last other reference to this request.
    Callback callback = std::move(_callback);
    if (callback) callback(response);
}

void VoServer::StartRequests(const std::vector<std::shared_ptr<VoDownloadFileGroupRequest>>& requests) {
    Starter starter;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the starter runs without the lock: one that calls back into StartRequests
        // or SetRequestStarter would otherwise lock g_mutex twice on one thread.
        starter = StoredStarter();
    }
    for (const auto& request : requests) {
        if (!request) continue;
        if (starter) {
            starter(request);
            continue;
        }
        VoDownloadFileGroupResponse response;
        response.IsError = true;
        response.ErrorMessage = "No download service";
        request->Complete(response);
    }
}

void VoServer::SetRequestStarter(Starter starter) {
    std::lock_guard<std::mutex> lock(g_mutex);
    StoredStarter() = std::move(starter);
}
