#pragma once
// Plain-file group downloads: one request over a list of server paths, one
// item request per file, each staged under "Downloaded" in the temporary
// cache. The config manager fetches its config archives with them.

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/VoDownloadGroupRequest.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoString.h"

class VoDownloadFileResponse final : public VoDownloadItemResponse {
public:
    using VoDownloadItemResponse::VoDownloadItemResponse;
};

class VoDownloadFileGroupResponse final : public VoDownloadGroupResponseT<VoDownloadFileResponse> {
public:
    using VoDownloadGroupResponseT::VoDownloadGroupResponseT;
};

class VoDownloadFileRequest final : public VoDownloadItemRequestT<VoDownloadFileResponse, VoDownloadFileRequest> {
public:
    VoDownloadFileRequest(const std::string& serverPath, const VoEngineFilePath& destPath, const std::string& url,
                          const std::optional<std::string>& fallbackUrl, OnResponse callback);
};

class VoDownloadFileGroupRequest final
    : public VoDownloadGroupRequestT<VoDownloadFileGroupResponse, VoDownloadFileRequest, VoDownloadFileResponse,
                                     VoList<VoString>, VoDownloadFileGroupRequest> {
public:
    // An empty list is accepted: the group answers after the no-progress time-out.
    VoDownloadFileGroupRequest(std::shared_ptr<const VoList<VoString>> files, VoEngineFilePath destPath,
                               std::string url, std::optional<std::string> fallbackUrl, OnResponse callback);

    // A list of server paths as the group's file list.
    static std::shared_ptr<VoList<VoString>> MakeFileList(const std::vector<std::string>& serverPaths);

protected:
    std::shared_ptr<VoDownloadFileRequest> CreateItem(int index, VoDownloadFileRequest::OnResponse callback) override;
    int FileCount() const override { return Files() != nullptr ? Files()->Count() : 0; }
};
