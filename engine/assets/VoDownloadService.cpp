/*
 * Pending downloads wait in a priority queue, and a loop in the update phase starts at most one
 * routine per step while fewer than the allowed number are active. The routine moves a download
 * from the pending queue to the active list, waits for it to end and then frees its slot. Loops
 * and routines hold a weak reference to a generation token and end once it has been replaced. The
 * config manager's downloads become file group requests handed to the server.
 */
#include "engine/assets/VoDownloadService.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/VoDownloadFileGroupRequest.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoServerSettings.h"

namespace {

// Falls back to 3 while there is no application config.
int MaxSimultaneousDownloads() {
    std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
    return config != nullptr ? config->MaxSimultaneousDownloads->Value() : 3;
}

// The token is taken by value, so it lives in the coroutine's own frame and outlasts the lambda
// that started it.
VoCoroutineSequence ProcessNext(std::weak_ptr<int> generation) {
    if (generation.expired()) co_return;
    VoDownloadService& service = VoDownloadService::Instance();
    // Null when the queue was emptied, for example by DequeueDownload, between the loop's check
    // and this step.
    std::shared_ptr<VoDownload> download = service.TakeNextForRoutine();
    if (download == nullptr) co_return;
    co_yield VoYield::WaitForLoop(download->StartAndWait(), "", false);
    // Checked again because a reset may have happened during the wait; the active list then
    // belongs to a newer generation.
    if (!generation.expired()) service.EndForRoutine(download);
}

// The config manager's CDN downloads as file group requests.
class ConfigFileDownloader final : public IVoConfigDownloader {
public:
    std::optional<std::string> ServerUrlOf(const VoServerSettings* settings) const override {
        return settings != nullptr ? settings->ServerUrl : std::nullopt;
    }

    std::string StartDownload(const std::vector<std::string>& serverPaths, const std::string& destFolder,
                              const VoServerSettings* cdn, const VoServerSettings* cdnFallback,
                              OnFinished onFinished) override {
        const std::string url = ServerUrlOf(cdn).value_or("");
        std::optional<std::string> fallback = ServerUrlOf(cdnFallback);
        // An empty fallback address counts as no fallback at all.
        if (fallback && fallback->empty()) fallback.reset();
        // The destination is the temporary cache's root, or a folder below it.
        const VoEngineFilePath destination = CacheFolder(destFolder);
        // Copies onFinished, because the catch below still needs it after this callback has been
        // moved away.
        auto callback = [onFinished](std::shared_ptr<VoDownloadFileGroupResponse> response, bool) {
            if (onFinished) onFinished(ResultOf(response.get()));
        };
        std::shared_ptr<VoDownloadFileGroupRequest> request;
        try {
            request = std::make_shared<VoDownloadFileGroupRequest>(
                VoDownloadFileGroupRequest::MakeFileList(serverPaths), destination, url, fallback, std::move(callback));
        } catch (const std::exception& error) {
            // An address that is not absolute: the group fails as a whole.
            const std::string message = error.what();
            // Here onFinished runs before StartDownload returns, with the message as both error
            // and text and no files.
            if (onFinished) onFinished({true, message, message, {}});
            return message;
        }
        VoServer::Instance().StartRequests({request})->Dispose();
        return request->ToString();
    }

private:
    // Compares the paths as text only. With the root /tmp/cache, the folder /tmp/cache/a/b gives
    // "a/b", the root itself gives ".", and /tmp/other gives "../other"; the last two both end up
    // as the root.
    static VoEngineFilePath CacheFolder(const std::string& folder) {
        const std::filesystem::path root(VoApplication::temporaryCachePath());
        std::error_code error;
        std::string relative = std::filesystem::path(folder).lexically_relative(root).generic_string();
        if (relative == "." || relative.empty() || relative.starts_with("..")) relative.clear();
        return VoEngineFilePath(VoEngineFolderTypes::TemporaryCachePath, relative, "", "", std::nullopt);
    }

    static VoConfigDownloadResult ResultOf(const VoDownloadFileGroupResponse* response) {
        VoConfigDownloadResult result;
        if (response == nullptr) {
            result.IsError = true;
            result.ErrorMessage = result.Text = "No response";
            return result;
        }
        result.IsError = response->IsError();
        result.ErrorMessage = response->ErrorMessage();
        result.Text = response->ToString();
        for (const auto& entry : response->Responses()) {
            const auto* file = dynamic_cast<const VoDownloadFileResponse*>(entry.get());
            if (file == nullptr) continue;
            VoConfigDownloadedFile downloaded;
            downloaded.IsError = file->IsError();
            // A failed file keeps its entry but has no staged path set.
            if (!file->IsError() && file->Download() != nullptr) downloaded.StagedPath = file->Download()->StagedPath();
            result.Files.push_back(std::move(downloaded));
        }
        return result;
    }
};

}  // namespace

void VoDownloadService::ConnectToStartup() { VoConfigManager::SetDownloader(std::make_shared<ConfigFileDownloader>()); }

VoDownloadService::VoDownloadService() {
    // The max keeps a negative setting from turning into a huge unsigned size.
    _activeDownloads.reserve(static_cast<std::size_t>(std::max(0, 2 * MaxSimultaneousDownloads())));
}

// The loop holds the token weakly and looks the service up at each step, so replacing the token is
// enough to stop it.
void VoDownloadService::InitializeInstance() {
    std::weak_ptr<int> generation = _generation;
    VoUpdateLoop loop = [generation]() -> VoYieldInstruction* {
        if (generation.expired()) return VoYield::Stop();
        return Instance().UpdateStep();
    };
    VoMasterLoopRunner::Instance().StartLoop(std::move(loop), "VoDownloadService", false, VoLoopPhase::Update);
}

void VoDownloadService::ResetForTests() {
    // The service holds the only strong reference, so this expires the token of every earlier loop
    // and routine. It must come before InitializeInstance, which hands the new token to the new
    // loop.
    _generation = std::make_shared<int>(0);
    while (_pendingDownloads.Count() > 0) _pendingDownloads.Dequeue();
    _activeDownloads.clear();
    InitializeInstance();
}

void VoDownloadService::QueueDownload(const std::shared_ptr<VoDownload>& download) {
    if (download != nullptr) _pendingDownloads.Enqueue(download);
}

// Affects pending downloads only; one that is already active runs on.
void VoDownloadService::DequeueDownload(const std::shared_ptr<VoDownload>& download) {
    _pendingDownloads.Remove(download);
}

// With a limit of 3, two active and five pending, one routine starts now and none in the next
// step. Lowering the limit stops no running download; it only holds back new ones.
VoYieldInstruction* VoDownloadService::UpdateStep() {
    if (ActiveCount() < MaxSimultaneousDownloads() && _pendingDownloads.Count() > 0) {
        std::weak_ptr<int> generation = _generation;
        VoCoroutine routine = [generation] { return ProcessNext(generation); };
        // Appended behind the running pass and stepped in it, so it holds
        // its slot before the next frame's check.
        VoMasterLoopRunner::Instance().StartLoop(std::move(routine), "Process Next Download", false,
                                                 VoLoopPhase::Update);
    }
    return VoYield::Continue();
}

std::shared_ptr<VoDownload> VoDownloadService::TakeNextForRoutine() {
    if (_pendingDownloads.Count() == 0) return nullptr;
    std::shared_ptr<VoDownload> download = _pendingDownloads.Dequeue();
    // The slot is taken here and given back by EndForRoutine, so each successful take needs its
    // end.
    _activeDownloads.push_back(download);
    return download;
}

void VoDownloadService::EndForRoutine(const std::shared_ptr<VoDownload>& download) {
    auto found = std::find(_activeDownloads.begin(), _activeDownloads.end(), download);
    if (found != _activeDownloads.end()) _activeDownloads.erase(found);
}
