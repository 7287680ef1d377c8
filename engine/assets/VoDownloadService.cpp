#include "engine/assets/VoDownloadService.h"

#include <algorithm>

#include "engine/config/VoAppConfig.h"
#include "engine/core/VoLoopPhase.h"
#include "engine/core/VoMasterLoopRunner.h"
#include "engine/core/VoYield.h"

namespace {

int MaxSimultaneousDownloads() {
    std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
    return config != nullptr ? config->MaxSimultaneousDownloads->Value() : 3;
}

VoCoroutineSequence ProcessNext(std::weak_ptr<int> generation) {
    if (generation.expired()) co_return;
    VoDownloadService& service = VoDownloadService::Instance();
    std::shared_ptr<VoDownload> download = service.TakeNextForRoutine();
    if (download == nullptr) co_return;
    co_yield VoYield::WaitForLoop(download->StartAndWait(), "", false);
    if (!generation.expired()) service.EndForRoutine(download);
}

}  // namespace

VoDownloadService::VoDownloadService() {
    _activeDownloads.reserve(static_cast<std::size_t>(std::max(0, 2 * MaxSimultaneousDownloads())));
}

void VoDownloadService::InitializeInstance() {
    std::weak_ptr<int> generation = _generation;
    VoUpdateLoop loop = [generation]() -> VoYieldInstruction* {
        if (generation.expired()) return VoYield::Stop();
        return Instance().UpdateStep();
    };
    VoMasterLoopRunner::Instance().StartLoop(std::move(loop), "VoDownloadService", false, VoLoopPhase::Update);
}

void VoDownloadService::ResetForTests() {
    _generation = std::make_shared<int>(0);
    while (_pendingDownloads.Count() > 0) _pendingDownloads.Dequeue();
    _activeDownloads.clear();
    InitializeInstance();
}

void VoDownloadService::QueueDownload(const std::shared_ptr<VoDownload>& download) {
    if (download != nullptr) _pendingDownloads.Enqueue(download);
}

void VoDownloadService::DequeueDownload(const std::shared_ptr<VoDownload>& download) {
    _pendingDownloads.Remove(download);
}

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
    _activeDownloads.push_back(download);
    return download;
}

void VoDownloadService::EndForRoutine(const std::shared_ptr<VoDownload>& download) {
    auto found = std::find(_activeDownloads.begin(), _activeDownloads.end(), download);
    if (found != _activeDownloads.end()) _activeDownloads.erase(found);
}
