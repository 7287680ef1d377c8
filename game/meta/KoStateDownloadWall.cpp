/*
 * Runs the download as one coroutine: work out what is missing, start the group download, show its
 * progress each frame, then promote the result and check again. All exits go through ReturnToMap,
 * which picks the sentinel and starts the switch to the map set-up. The coroutine holds only a
 * VoStateRef and asks Live for the state after a frame has passed, because the wall may have ended
 * by then.
 */
#include "game/meta/KoStateDownloadWall.h"

#include <exception>

#include "engine/assets/VoDownloadBundleGroupRequest.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoDownloadWallViews.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoStateSwitchGameScreen.h"

namespace {

// Each sentinel is told apart by its address, so these objects must stay distinct; the name inside
// is just a label.
const KoSentinel downloadPuzzleSuccessObject{"DownloadPuzzleSuccessObject"};
const KoSentinel downloadMapSuccessObject{"DownloadMapSuccessObject"};
const KoSentinel downloadMapFailedObject{"DownloadMapFailedObject"};
const KoSentinel downloadPuzzleFailedObject{"DownloadPuzzleFailedObject"};
const KoSentinel cancelDownloadObject{"CancelDownloadObject"};

std::shared_ptr<KoDownloadWallView> FindWallView() {
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    if (screens == nullptr) return nullptr;
    // The screen lookup can throw. A failure is logged and becomes null, and the download then
    // runs without a progress display.
    try {
        return static_cast<IVoGameScreen&>(*screens->DownloadWall.Shared()).FindSceneViewInScreen<KoDownloadWallView>();
    } catch (const std::exception& error) {
        VoDebug::LogError("{0}", error.what());
        return nullptr;
    }
}

std::optional<std::string> UrlOf(const std::shared_ptr<VoServerSettings>& settings) {
    return settings != nullptr ? settings->ServerUrl : std::nullopt;
}

}  // namespace

const KoSentinel* const KoStateDownloadWall::DownloadPuzzleSuccessObject = &downloadPuzzleSuccessObject;
const KoSentinel* const KoStateDownloadWall::DownloadMapSuccessObject = &downloadMapSuccessObject;
const KoSentinel* const KoStateDownloadWall::DownloadMapFailedObject = &downloadMapFailedObject;
const KoSentinel* const KoStateDownloadWall::DownloadPuzzleFailedObject = &downloadPuzzleFailedObject;
const KoSentinel* const KoStateDownloadWall::CancelDownloadObject = &cancelDownloadObject;

KoStateDownloadWall* KoStateDownloadWall::Live(const VoStateRef& life) {
    return static_cast<KoStateDownloadWall*>(life.Get());
}

VoYieldInstruction* KoStateDownloadWall::DoStart(const std::string&, const std::any&) {
    // The loop captures the state's ref and not this, so a wall that ends early is noticed through
    // Live and no dangling pointer is used.
    StartLoop(VoCoroutine([life = Ref()] { return DownloadWallLoop(life); }), LoopName, false, VoLoopPhase::Update);
    return VoYield::ContinueImmediately().Get();
}

VoCoroutineSequence KoStateDownloadWall::DownloadWallLoop(VoStateRef life) {
    KoStateDownloadWall* self = Live(life);
    if (self == nullptr) co_return;
    // The type decides which pair of sentinels ReturnToMap uses. Puzzle = 12 selects the puzzle
    // pair; Adventure = 3 with Puzzle at 0 keeps the default Map.
    if (self->DownloadCriteria.Puzzle != 0) self->_downloadType = DownloadType::Puzzle;
    self->_downloadWallView = FindWallView();
    if (VoAssert::IsNotNull(self->_downloadWallView.get(), "Download wall: no KoDownloadWallView in its screen.")) {
        self->_downloadWallView->SetController(self);
        self->_downloadWallView->Activate();
    }

    // The bundles may be present already, for instance after a retry. This call also fills
    // _filesToDownload, which StartDownload needs, so it has to come first.
    if (self->CheckDownloadComplete(nullptr)) {
        co_yield self->ReturnToMap(false);
        co_return;
    }
    if (!self->StartDownload()) {
        co_yield self->ReturnToMap(true);
        co_return;
    }
    while (!self->_downloadGroup->IsComplete()) {
        if (self->_downloadWallView != nullptr)
            self->_downloadWallView->SetProgressBar(self->_downloadGroup->GetProgress());
        co_yield VoYield::Continue();
        // The yield gave up the frame, so the state is looked up again before the group is polled.
        // Without this the loop would read a state that may be gone.
        if ((self = Live(life)) == nullptr) co_return;
    }
    const std::shared_ptr<VoDownloadBundleGroupResponse> response = self->_downloadGroup->Response();
    // A null response passes this test but still fails later: OnDownloadComplete needs a response
    // to promote and otherwise returns with the error sentinel.
    if (response != nullptr && response->IsError()) {
        co_yield self->ReturnToMap(true);
        co_return;
    }
    co_yield self->OnDownloadComplete();
}

bool KoStateDownloadWall::StartDownload() {
    // One wall makes one download attempt. The group is kept after it completes, so a second call
    // on the same wall is refused.
    if (!VoAssert::IsTrue(_downloadGroup == nullptr,
                          "Error starting the download of a file group when one was started previously"))
        return false;
    std::shared_ptr<KoServerSettingsManager::KoServerSettings> settings;
    if (VoServerSettingsManager::HasCurrentSettings()) {
        // The cast gives null when the current settings are of another type. That is handled below
        // like having no settings: no address, no download.
        settings = std::dynamic_pointer_cast<KoServerSettingsManager::KoServerSettings>(
            VoServerSettingsManager::GetCurrentSettings());
    }
    const std::optional<std::string> url = settings != nullptr ? UrlOf(settings->DownloadableAssets()) : std::nullopt;
    if (!url.has_value()) {
        VoDebug::LogError("Download wall: no download address in the current server settings.");
        return false;
    }
    // The main address must exist, while the fallback is passed on as an optional and may be
    // empty. The callback does nothing because the loop polls the group for its result.
    _downloadGroup =
        KoDlcManager::Instance().StartDownload(_filesToDownload, *url, UrlOf(settings->DownloadableAssetsFallback()),
                                               [](std::shared_ptr<VoDownloadBundleGroupResponse>, bool) {});
    return _downloadGroup != nullptr;
}

bool KoStateDownloadWall::CheckDownloadComplete(const VoDownloadBundleGroupResponse* response) {
    // A null list means that nothing is missing. It is computed afresh on each call, so after a
    // promotion it shows whether the new files really cover the criteria.
    _filesToDownload = KoDlcManager::Instance().GetMissingBundlesForDownloadCriteria(DownloadCriteria);
    if (_filesToDownload != nullptr) VoDebug::LogProd("Download(s) required: {0}", _filesToDownload->ToString());
    // A download without error is not complete while bundles are still
    // missing: the map would otherwise move to content that is not there.
    if (response != nullptr) return !response->IsError() && _filesToDownload == nullptr;
    return _filesToDownload == nullptr;
}

VoYieldRef<> KoStateDownloadWall::OnDownloadComplete() {
    if (_downloadGroup != nullptr && _downloadGroup->IsComplete()) {
        const std::shared_ptr<VoDownloadBundleGroupResponse> response = _downloadGroup->Response();
        // The order matters: the downloaded group is promoted first, and only then are the missing
        // bundles counted again. Checking earlier would still report the files that have just
        // arrived as missing.
        if (response != nullptr && KoDlcManager::Instance().PromoteDownloadedGroup(*response) &&
            CheckDownloadComplete(response.get()))
            return ReturnToMap(false);
    }
    return ReturnToMap(true);
}

VoYieldRef<> KoStateDownloadWall::ReturnToMap(bool propagateError) {
    IKoMetaAnalytics* analytics = KoMetaServices::Analytics();
    const bool puzzle = _downloadType == DownloadType::Puzzle;
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    std::shared_ptr<IVoGameScreen> loading = screens != nullptr ? screens->LoadingMapToMap.Shared() : nullptr;
    if (!propagateError) {
        if (analytics != nullptr) analytics->LogDownloadComplete(true);
        // The map counts as downloaded on the success path alone; a failed download leaves the
        // player's record as it was.
        if (KoPlayerData* player = KoPlayerManager::Data()) player->UpdateDownloadedMap();
        std::shared_ptr<KoStateSwitchGameScreen> sw = KoMakeSwitchToMapSetup(loading);
        if (sw == nullptr) return VoYield::Stop();
        return VoStateYield::StartState(sw, puzzle ? DownloadPuzzleSuccessObject : DownloadMapSuccessObject);
    }
    VoDebug::LogProd("Error during download, wait and then switch states.");
    if (analytics != nullptr) analytics->LogDownloadComplete(false);
    std::shared_ptr<KoStateSwitchGameScreen> sw = KoMakeSwitchToMapSetup(loading);
    if (sw == nullptr) return VoYield::Stop();
    // The wait is unscaled, so the one second passes even when game time is stopped. The plus
    // chains the two steps: the switch to the map starts after the wait.
    return VoYield::WaitForSecondsUnscaled(FailureWaitSeconds) +
           VoStateYield::StartState(sw, puzzle ? DownloadPuzzleFailedObject : DownloadMapFailedObject);
}
