/*
 * Moves bundles from download to their final folder. StartDownload hands a group request to the
 * server and keeps it in a list that the update loop prunes. Once the group has answered, the
 * caller passes the response to PromoteDownloadedGroup, which takes each staged file through a
 * bounded copy, a size and MD5 check and a rename. When all entries succeed, files that the
 * manifest does not name are deleted. A failed entry makes the whole promotion false but does not
 * undo the bundles already renamed.
 */
#include "engine/assets/VoDlcManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/assets/VoAssetBundleUtils.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/server/VoTransferLimits.h"

namespace {

void Log(const std::string& text) { VoDebug::LogUnchecked("{0}", text); }
void LogError(const std::string& text) { VoDebug::LogError("{0}", text); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Why the promoted bytes are not the bundle the manifest describes; none
// when they are (or when the manifest gives neither size nor MD5).
std::optional<std::string> VerificationFailure(const VoAssetBundleInfo& info, const std::string& path) {
    const int expectedSize = info.FileSize->Value();
    // A negative size means the manifest gives none, while 0 is a real size: with 0, a file of 1
    // byte fails the check.
    if (expectedSize >= 0) {
        const std::int64_t size = VoFileUtils::FileSize(path);
        if (size != expectedSize) {
            return "size " + std::to_string(size) + " where the manifest gives " + std::to_string(expectedSize);
        }
    }
    const std::string expectedMd5 = info.Md5->Value().value_or("");
    if (!expectedMd5.empty()) {
        const std::string md5 = VoFileUtils::FileMd5(path);
        // The manifest may write its MD5 in capitals, so that side is lowered: AB12 in the
        // manifest matches ab12 from the file.
        if (md5 != Lower(expectedMd5)) return "MD5 " + md5 + " where the manifest gives " + expectedMd5;
    }
    return std::nullopt;
}

}  // namespace

// The loop may outlive the manager, so it gets a weak hold on _life instead of this. When the
// manager is destroyed _life goes with it, the lock fails on the next step and the loop stops
// itself.
VoDlcManager::VoDlcManager() : _life(std::make_shared<VoDlcManager*>(this)) {
    _activeDownloads.reserve(16);
    std::weak_ptr<VoDlcManager*> life = _life;
    VoUpdateLoop loop = [life]() -> VoYieldInstruction* {
        std::shared_ptr<VoDlcManager*> self = life.lock();
        if (self == nullptr) return VoYield::Stop();
        return (*self)->UpdateStep();
    };
    VoMasterLoopRunner::Instance().StartLoop(std::move(loop), "VoDlcManager Update", false, VoLoopPhase::Update);
}

VoYieldInstruction* VoDlcManager::UpdateStep() {
    // IsDownloading looks at whether this list is empty, so it stays true after the last group
    // completes until the next update step.
    std::erase_if(_activeDownloads, [](const auto& request) { return request->IsComplete(); });
    return VoYield::Continue();
}

std::shared_ptr<VoDownloadBundleGroupRequest> VoDlcManager::StartDownload(
    std::shared_ptr<const VoAssetBundleInfoList> fileList, const std::string& url,
    const std::optional<std::string>& fallbackUrl, ResponseCallback responseCallback) {
    // Must come before the request is made, because fileList is moved into it.
    if (fileList != nullptr) fileList->Log();
    const VoEngineFilePath destination(VoEngineFolderTypes::TemporaryCachePath, "", "", "", std::nullopt);
    // Captures the caller's callback but not the manager; LogResponse is static, so a late answer
    // needs no living manager. An empty callback is skipped, since calling an empty std::function
    // throws.
    auto callback = [responseCallback](std::shared_ptr<VoDownloadBundleGroupResponse> response, bool wasOptimized) {
        if (response != nullptr) LogResponse(*response);
        if (responseCallback) responseCallback(response, wasOptimized);
    };
    auto request = std::make_shared<VoDownloadBundleGroupRequest>(std::move(fileList), destination, url, fallbackUrl,
                                                                  std::move(callback));
    // The request is tracked through the list below, not through the object that StartRequests
    // returns, which is disposed at once.
    VoServer::Instance().StartRequests({request})->Dispose();
    _activeDownloads.push_back(request);
    Log("Group download request : " + request->ToString());
    return request;
}

void VoDlcManager::LogResponse(const VoDownloadBundleGroupResponse& response) {
    Log("File group download response: " + response.ErrorMessage());
    const auto& responses = response.Responses();
    for (std::size_t i = 0; i < responses.size(); ++i) {
        // A null entry and one that is not an item response both print as [null]; the error test
        // below uses the entry itself, so an error of another type is still logged as one.
        const auto* item = dynamic_cast<const VoDownloadItemResponse*>(responses[i].get());
        const std::string line = "  [" + std::to_string(i) + "] " + (item != nullptr ? item->ToString() : "[null]");
        if (responses[i] != nullptr && responses[i]->IsError()) {
            LogError(line);
        } else {
            Log(line);
        }
    }
}

bool VoDlcManager::DidPromoteBundles() { return std::exchange(_didPromote, false); }

bool VoDlcManager::PromoteDownloadedGroup(const VoDownloadBundleGroupResponse& response) {
    if (response.IsError()) {
        LogError("Unable to promote group that contains errors : " + response.ToString());
        _didPromote = false;
        return false;
    }
    Log("Promoting download group to persistent storage");
    bool ok = true;
    for (const auto& entry : response.Responses()) {
        const auto* item = dynamic_cast<const VoDownloadBundleResponse*>(entry.get());
        // Responses that are not bundle downloads do not count, so a group without any bundle
        // response is promoted successfully.
        if (item == nullptr) continue;
        // Called before the result is combined: with the call inside the && expression, the first
        // failure would skip the remaining entries.
        const bool promoted = PromoteEntry(*item);
        ok = ok && promoted;
    }
    Log(std::string("Promotion to persistent storage : ") + (ok ? "Success" : "Failed"));
    // Leaves before the clean-up, so a partly failed promotion deletes no old bundle files.
    if (!ok) {
        _didPromote = false;
        return false;
    }
    RemoveObsoleteBundles();
    _didPromote = true;
    return true;
}

bool VoDlcManager::PromoteEntry(const VoDownloadBundleResponse& response) {
    if (response.IsError() || response.Download() == nullptr) return false;
    const std::shared_ptr<VoAssetBundleInfo>& info = response.Download()->BundleInfo();
    VoAssetBundleBase* bundle = VoAssetBundleManager::Instance().GetBundle(info);
    if (bundle == nullptr) return false;
    const std::string staged = bundle->DownloadedStagingPath.GetPath();
    const std::string persistent = bundle->DownloadedPath.GetPath();
    if (!VoFileUtils::FileExists(staged)) {
        // Nothing staged but a bundle in place is what an earlier promotion leaves, so promoting
        // the same group again succeeds.
        if (VoFileUtils::FileExists(persistent)) return true;
        LogError("Download MISSING in staging and persistent folders: " + staged + " -> " + persistent);
        return false;
    }
    // The plain copy is checked beside its target, so a wrong or short file
    // never takes the bundle's name.
    // The copy makes the folder itself: a folder that cannot be made fails
    // this entry like any other copy failure.
    const std::string copy = persistent + ".tmp";
    // A compressed download expands no further than the manifest's size.
    const int expectedSize = info->FileSize->Value();
    // With a manifest size of 5000 the copy fails once it reads past 5000 plain bytes. With -1,
    // meaning no size, the general download limit applies instead.
    const std::int64_t maxPlainBytes =
        expectedSize >= 0 ? expectedSize : VoTransferLimits::Current().MaxBundleDownloadBytes;
    bool badDownload = false;
    if (!VoAssetBundleUtils::CopyAssetBundle(staged, copy, AssetBundleCopyMethod::Uncompressed, maxPlainBytes,
                                             &badDownload)) {
        // Bytes that cannot become the bundle are downloaded again.
        if (badDownload) {
            LogError("Download cannot be copied as the manifest's bundle; it is dropped to be downloaded again: " +
                     staged);
            std::error_code ignored;
            std::filesystem::remove(staged, ignored);
        }
        return false;
    }
    try {
        if (std::optional<std::string> failure = VerificationFailure(*info, copy)) {
            LogError("Download does not match the manifest (" + *failure +
                     "); it is dropped to be downloaded again: " + staged);
            // The staged file has to go as well: VoDownload takes a file at the staging path as a
            // finished download and would deliver the same wrong bytes again.
            VoFileUtils::DeleteFileIfExists(copy, false);
            VoFileUtils::DeleteFileIfExists(staged, false);
            return false;
        }
        // The copy lies in the same folder as its target, so this is a plain rename that replaces
        // an older bundle in one step.
        std::filesystem::rename(copy, persistent);
    } catch (const std::exception& error) {
        LogError("Download move FAILURE: " + std::string(error.what()) + " : " + staged + " -> " + persistent);
        std::error_code ignored;
        // The staged file is kept here, because its bytes passed the check or could not be
        // checked. The error code form is used so that the clean-up cannot throw out of the
        // handler.
        std::filesystem::remove(copy, ignored);
        return false;
    }
    try {
        // Deleted after the rename, so the staged bytes exist until the bundle has its final name.
        VoFileUtils::DeleteFileIfExists(staged, false);
    } catch (const std::exception& error) {
        LogError("Download move FAILURE: " + std::string(error.what()) + " : " + staged + " -> " + persistent);
        return false;
    }
    Log("Download moved: " + staged + " -> " + persistent);
    return true;
}

void VoDlcManager::RemoveObsoleteBundles() {
    Log("Removing obsolete asset bundles from persistent storage");
    const std::string folder =
        (std::filesystem::path(VoApplication::persistentDataPath()) / VoAssetBundleManager::DownloadedBundlesFolderName)
            .string();
    if (!VoFileUtils::FolderExists(folder)) return;
    // The new bundles are in place whatever happens here: a folder that
    // cannot be listed, or a file that cannot be removed, is named and left
    // for the next promotion, and the rest still go.
    // A promotion's copy is written beside its bundle under ".tmp" and renamed
    // once checked. One of a bundle the manifest no longer names is what a
    // killed copy left, and no later promotion writes that name again.
    std::vector<std::string> names;
    try {
        names = VoFileUtils::FindFiles(folder, false, "*.uab");
        VoFileUtils::FindFiles(folder, false, "*.uab.tmp", names);
    } catch (const std::exception& error) {
        LogError("Listing asset bundles FAILURE: " + std::string(error.what()) + " : " + folder);
        return;
    }
    // The manifest gives bare file names, so the folder part must go before the two can be
    // compared.
    VoFileUtils::StripPathsFromPathList(&names);
    auto& bundles = VoAssetBundleManager::Instance().Bundles();
    for (const std::string& key : bundles.Keys()) {
        const auto* info = dynamic_cast<const VoAssetBundleInfo*>(bundles.FindChild(key));
        if (info == nullptr) continue;
        // What remains in names is obsolete. With a.uab, b.uab and b.uab.tmp on disk and a
        // manifest that names a.uab, the two b files are deleted.
        std::erase(names, info->FileName());
        std::erase(names, info->FileName() + ".tmp");
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const std::string path = (std::filesystem::path(folder) / *name).string();
        Log("Deleting asset bundle : " + path);
        try {
            VoFileUtils::DeleteFileIfExists(path, false);
        } catch (const std::exception& error) {
            LogError("Deleting asset bundle FAILURE: " + std::string(error.what()) + " : " + path);
        }
    }
    Log("Completed removing obsolete asset bundles from persistent storage");
}
