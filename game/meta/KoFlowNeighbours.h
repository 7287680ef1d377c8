#pragma once
// What the game flow's start-up and screen switches call of the services
// around them, as one narrow seam. The shipped implementation
// (KoShippedFlowNeighbours) calls what exists: the config manager, the
// bundle manager and DLC manager, object pools, the asset database, the
// localised text and the player manager's save. The backend start, the
// game-server client, player-data sync and promotion, the sound manager and
// the UI event system rebuild have no implementation yet and do nothing
// there; the states that follow the splash (puzzle entry) and the dialogs
// the splash pushes are made through the factories below, which their own
// code fills in. The log-ins are the player manager's.
//
//     KoFlowNeighbours::Set(std::make_shared<MyNeighbours>());   // tests
//     KoFlowNeighbours::Get().SaveCurrentPlayer();
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KoBackgroundTask;
class KoDownloadCriteria;
class KoPuzzleController;
class VoState;

// How a log-in starts: at start-up, on a restart, or from a button (a social
// log-in through the SDK's own screens, without the content download).
enum class KoLoginType { Start = 0, Restart = 1, Ui = 2 };

namespace platform {
class EngineObject;
}

class IKoFlowNeighbours {
public:
    virtual ~IKoFlowNeighbours() = default;

    // -- backend and game server --
    // Creates the backend singleton, whose initialisation starts the background services.
    virtual void StartBackEnd() = 0;
    // Creates the game-server client singleton.
    virtual void TouchGameServer() = 0;
    // The minimum build the game server last reported; 0 when never reported.
    virtual int MinBuildNumber() = 0;

    // -- the current player --
    virtual void SaveCurrentPlayer() = 0;
    virtual void TrySchedulePlayerDataSync(bool dirtyDataOnly, bool ignoreThrottle, bool suppressSend) = 0;
    // Applies a staged sync response to the player's data; whether it did.
    virtual bool TryPromotePlayerData(bool skipUnsafePromotion) = 0;
    // The player's progress map index + 1.
    virtual int ProgressAdventureNumber() = 0;

    // -- log-in --
    // A log-in task, not started: the social log-in (a UI log-in with the tag
    // for Ui) and, unless the type is Ui, the download of missing content.
    virtual std::shared_ptr<KoBackgroundTask> Login(KoLoginType type, const std::string& uiTag) = 0;
    // The social log-in has a user that is not a guest.
    virtual bool IsAuthenticated() = 0;
    // Whether the task is a log-in's content download.
    virtual bool IsContentDownloadTask(const KoBackgroundTask& task) = 0;

    // -- downloaded config and bundles --
    virtual bool IsConfigReadyForPromotion() = 0;
    virtual void PromotePendingConfig() = 0;
    // Whether bundles that the criteria need cannot be loaded yet.
    virtual bool HasMissingBundles(const KoDownloadCriteria& criteria) = 0;
    // Whether bundles were promoted since the last call; clears that report.
    virtual bool DidPromoteBundles() = 0;
    // Every loaded bundle, or all but those kept mounted; loaded objects are left alone.
    virtual void UnloadAllBundles() = 0;
    virtual void AutoUnloadAllBundles() = 0;

    // -- memory --
    virtual void ClearObjectPools() = 0;
    virtual void UnloadSound() = 0;
    virtual void UnloadAllAssets() = 0;
    virtual void ResetCachedText() = 0;
    virtual void ResetEventSystem() = 0;
    // The runtime has no collector: a place in the order of the switch.
    virtual void CollectGarbage() = 0;
    virtual void ClearSoundFollowTransform() = 0;
    // Stops every match controller of the puzzle controller.
    virtual void KillAllMatchControllers(KoPuzzleController& controller) = 0;

    // -- engine textures --
    // Every texture the engine holds in memory, in the engine's order.
    virtual std::vector<std::shared_ptr<platform::EngineObject>> LoadedTextures() = 0;
    virtual void UnloadAsset(platform::EngineObject& asset) = 0;
};

// The engine's background-loading thread priority. The headless engine
// loads on the main thread, so it is only kept here for the switch to raise
// and restore.
enum class KoThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class KoFlowNeighbours {
public:
    KoFlowNeighbours() = delete;

    // The installed neighbours; the shipped ones until Set.
    static IKoFlowNeighbours& Get();
    // Null puts back the shipped ones.
    static void Set(std::shared_ptr<IKoFlowNeighbours> neighbours);

    static KoThreadPriority BackgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(KoThreadPriority priority);
};

// The states the flow enters or pushes that other parts of the game build.
// A factory left empty makes no state and the caller asserts; the forced
// update is the flow's own KoStateForcedUpdate until a factory replaces it.
class KoFlowStates {
public:
    using Factory = std::function<std::shared_ptr<VoState>()>;
    using ErrorDialogFactory =
        std::function<std::shared_ptr<VoState>(const std::string& title, const std::string& message)>;

    KoFlowStates() = delete;

    static std::shared_ptr<VoState> NewForcedUpdate();
    static std::shared_ptr<VoState> NewIntroducingPuzzle();
    // The dialog that reports a failed content download; its only answer
    // when pushed with the splash's data is retry.
    static std::shared_ptr<VoState> NewDownloadFailedDialog();
    // A dialog that shows the title and message and closes on its button.
    static std::shared_ptr<VoState> NewErrorDialog(const std::string& title, const std::string& message);
    static void SetForcedUpdateFactory(Factory factory);
    static void SetIntroducingPuzzleFactory(Factory factory);
    static void SetDownloadFailedDialogFactory(Factory factory);
    static void SetErrorDialogFactory(ErrorDialogFactory factory);
};

class KoShippedFlowNeighbours final : public IKoFlowNeighbours {
public:
    static constexpr const char* MinBuildNumberKey = "MinBuildNumber";

    void StartBackEnd() override;
    void TouchGameServer() override;
    int MinBuildNumber() override;
    void SaveCurrentPlayer() override;
    // Both act only once the back end has made the player manager.
    void TrySchedulePlayerDataSync(bool dirtyDataOnly, bool ignoreThrottle, bool suppressSend) override;
    bool TryPromotePlayerData(bool skipUnsafePromotion) override;
    int ProgressAdventureNumber() override;
    // The player manager's log-in task.
    std::shared_ptr<KoBackgroundTask> Login(KoLoginType type, const std::string& uiTag) override;
    bool IsAuthenticated() override;
    bool IsContentDownloadTask(const KoBackgroundTask& task) override;
    bool IsConfigReadyForPromotion() override;
    void PromotePendingConfig() override;
    bool HasMissingBundles(const KoDownloadCriteria& criteria) override;
    bool DidPromoteBundles() override;
    void UnloadAllBundles() override;
    void AutoUnloadAllBundles() override;
    void ClearObjectPools() override;
    void UnloadSound() override;
    void UnloadAllAssets() override;
    void ResetCachedText() override;
    void ResetEventSystem() override;
    void CollectGarbage() override {}
    void ClearSoundFollowTransform() override;
    void KillAllMatchControllers(KoPuzzleController& controller) override;
    // The headless engine keeps no list of its textures.
    std::vector<std::shared_ptr<platform::EngineObject>> LoadedTextures() override { return {}; }
    void UnloadAsset(platform::EngineObject& asset) override;
};
