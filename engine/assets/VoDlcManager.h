#pragma once
// The engine-level manager of downloadable content: starts bundle group
// downloads into the temporary cache's staging area, keeps the groups in
// flight, and promotes a complete group into the persistent "AssetBundles"
// folder, deleting the bundle files the manifest no longer names. A staged
// bundle is promoted only when its plain bytes match the manifest's size and
// MD5 (where given); one that does not is dropped, to be downloaded again.
// The game's DLC manager derives from it and holds the one instance. Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/VoDownloadBundleGroupRequest.h"

class VoDlcManager {
public:
    using ResponseCallback =
        std::function<void(std::shared_ptr<VoDownloadBundleGroupResponse> response, bool wasOptimized)>;

    // Starts the loop "VoDlcManager Update".
    VoDlcManager();
    virtual ~VoDlcManager() = default;
    VoDlcManager(const VoDlcManager&) = delete;
    VoDlcManager& operator=(const VoDlcManager&) = delete;

    bool IsDownloading() const noexcept { return !_activeDownloads.empty(); }
    std::shared_ptr<VoDownloadBundleGroupRequest> StartDownload(std::shared_ptr<const VoAssetBundleInfoList> fileList,
                                                                const std::string& url,
                                                                const std::optional<std::string>& fallbackUrl,
                                                                ResponseCallback responseCallback);
    // True when every bundle of the group is in persistent storage afterwards.
    bool PromoteDownloadedGroup(const VoDownloadBundleGroupResponse& downloadGroupResponse);
    // The result of the last promotion; reading it resets it.
    bool DidPromoteBundles();
    static void LogResponse(const VoDownloadBundleGroupResponse& downloadGroupResponse);

private:
    VoYieldInstruction* UpdateStep();
    bool PromoteEntry(const VoDownloadBundleResponse& response);
    void RemoveObsoleteBundles();

    std::vector<std::shared_ptr<VoDownloadBundleGroupRequest>> _activeDownloads;
    bool _didPromote = false;
    std::shared_ptr<VoDlcManager*> _life;
};
