#pragma once
// Downloads the bundles that a map or a level still misses, shows the
// progress, promotes what arrived and returns to the map set-up with a
// sentinel that tells the map hub whether the map or the puzzle content is
// now present or the download failed. The creator sets DownloadCriteria
// before the wall starts:
//
//     auto wall = std::make_shared<KoStateDownloadWall>();
//     wall->DownloadCriteria.Adventure = 3;
//     return VoStateYield::StartState(std::make_shared<KoStateSwitchGameScreen>(wall, screens->DownloadWall.Shared(), true));
//
// A download counts as complete only when its response is not an error and
// nothing the criteria need is missing afterwards.

#include <any>
#include <memory>
#include <string>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/states/VoState.h"
#include "game/assets/KoDlcManager.h"
#include "game/meta/KoStateAppMain.h"

class KoDownloadWallView;
class VoAssetBundleInfoList;
class VoDownloadBundleGroupRequest;
class VoDownloadBundleGroupResponse;

class KoStateDownloadWall final : public VoState {
public:
    static constexpr const char* StateName = "Download Wall";
    static constexpr const char* LoopName = "DownloadWallLoop";
    static constexpr float FailureWaitSeconds = 1.0f;

    enum class DownloadType { Map = 1, Puzzle = 2 };

    static const KoSentinel* const DownloadPuzzleSuccessObject;
    static const KoSentinel* const DownloadMapSuccessObject;
    static const KoSentinel* const DownloadMapFailedObject;
    static const KoSentinel* const DownloadPuzzleFailedObject;
    static const KoSentinel* const CancelDownloadObject;

    KoStateDownloadWall() : VoState(StateName) {}

    KoDownloadCriteria DownloadCriteria;

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // Recomputes the missing bundles. With a response: complete when it is no
    // error and nothing is missing any more; without: when nothing is missing.
    bool CheckDownloadComplete(const VoDownloadBundleGroupResponse* response);
    VoYieldRef<> OnDownloadComplete();
    VoYieldRef<> ReturnToMap(bool propagateError);

    DownloadType Type() const noexcept { return _downloadType; }
    const std::shared_ptr<VoAssetBundleInfoList>& FilesToDownload() const noexcept { return _filesToDownload; }
    const std::shared_ptr<VoDownloadBundleGroupRequest>& DownloadGroup() const noexcept { return _downloadGroup; }

private:
    static KoStateDownloadWall* Live(const VoStateRef& life);
    static VoCoroutineSequence DownloadWallLoop(VoStateRef life);
    // Starts the group download of the missing files; false when it cannot.
    bool StartDownload();

    std::shared_ptr<VoAssetBundleInfoList> _filesToDownload;
    std::shared_ptr<KoDownloadWallView> _downloadWallView;
    std::shared_ptr<VoDownloadBundleGroupRequest> _downloadGroup;
    DownloadType _downloadType = DownloadType::Map;
};
