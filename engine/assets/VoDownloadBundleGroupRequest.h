#pragma once
// Bundle group downloads: one request over a list of manifest entries, one
// item request per bundle, each staged at its bundle's staging path. The DLC
// manager starts them; callers poll IsComplete and GetProgress.

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/assets/VoDownloadGroupRequest.h"

class VoDownloadBundleResponse final : public VoDownloadItemResponse {
public:
    using VoDownloadItemResponse::VoDownloadItemResponse;
};

class VoDownloadBundleGroupResponse final : public VoDownloadGroupResponseT<VoDownloadBundleResponse> {
public:
    using VoDownloadGroupResponseT::VoDownloadGroupResponseT;
};

class VoDownloadBundleRequest final : public VoDownloadItemRequestT<VoDownloadBundleResponse, VoDownloadBundleRequest> {
public:
    VoDownloadBundleRequest(std::shared_ptr<VoAssetBundleInfo> bundleInfo, const VoEngineFilePath& destPath,
                            const std::string& url, const std::optional<std::string>& fallbackUrl, OnResponse callback);
};

class VoDownloadBundleGroupRequest final
    : public VoDownloadGroupRequestT<VoDownloadBundleGroupResponse, VoDownloadBundleRequest, VoDownloadBundleResponse,
                                     VoAssetBundleInfoList, VoDownloadBundleGroupRequest> {
public:
    // An empty list is asserted against; a null one throws std::invalid_argument.
    VoDownloadBundleGroupRequest(std::shared_ptr<const VoAssetBundleInfoList> files, VoEngineFilePath destPath,
                                 std::string url, std::optional<std::string> fallbackUrl, OnResponse callback);

protected:
    std::shared_ptr<VoDownloadBundleRequest> CreateItem(int index,
                                                        VoDownloadBundleRequest::OnResponse callback) override;
    int FileCount() const override { return Files()->Count(); }
};
