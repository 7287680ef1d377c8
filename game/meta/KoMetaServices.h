#pragma once
// The neighbours that the map's tasks, sequences and chests call but that
// live in screens and views built elsewhere: the map's sound manager, the
// dialog and screen-switch states, the map HUD and camera, and the analytics
// calls the backend does not send yet. Each is a narrow interface installed
// by the code that owns the real thing (the map set-up, the hub); while one
// is missing its calls are logged and skipped. The screen switches of the
// next map and the HUD and camera the chests' coins use are the game's own
// unless others are installed.
//
//     KoMetaServices::SetSound(mapSound);          // the map's sound manager
//     KoMetaServices::SetDialogs(dialogFactory);   // the dialog states
//     ...
//     if (IKoMapSound* sound = KoMetaServices::Sound()) sound->SelectMapMusicCue(3);

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Vector3.h"

class VoState;
class VoYieldInstruction;
class KoDownloadCriteria;
class VoAssetBundleInfoList;

namespace platform {
class AudioClip;
class SceneObject;
}  // namespace platform

// The map's music and one-shot sounds.
class IKoMapSound {
public:
    virtual ~IKoMapSound() = default;
    // Switches the map music to the cue at the next beat.
    virtual void SelectMapMusicCue(int cue) = 0;
    // The save key of the current music group; none without a group or key.
    virtual std::optional<std::string> CurrentMusicGroupSaveKey() const = 0;
    virtual void PlayClip(const std::shared_ptr<platform::AudioClip>& clip) = 0;
    // Whether the music's beat loop is running (music already playing).
    virtual bool IsMusicBeatLoopRunning() const = 0;
    // Plays the current group's music from the cue.
    virtual void PlayMusic(int cue) = 0;
    // Starts the group's intro clip; its length in seconds.
    virtual float StartIntroMusic() = 0;
    virtual void ResumeDynamicMusic() = 0;
    // Stops the streamed music and its beat loop at once.
    virtual void ImmediatelyStopMusic() {}
};

// The map's music and sounds through the game's sound manager: the cues of
// its current music group (none to select without one), and a plain clip
// played as a sound asset of that one clip.
class KoShippedMapSound final : public IKoMapSound {
public:
    void SelectMapMusicCue(int cue) override;
    std::optional<std::string> CurrentMusicGroupSaveKey() const override;
    void PlayClip(const std::shared_ptr<platform::AudioClip>& clip) override;
    bool IsMusicBeatLoopRunning() const override;
    void PlayMusic(int cue) override;
    // 0 without a music group or an intro clip.
    float StartIntroMusic() override;
    void ResumeDynamicMusic() override;
    void ImmediatelyStopMusic() override;
};

// The dialog states that task-sequence events push over the map hub.
enum class KoTaskDialogKind : int32_t {
    Conversation,
    VariantSelection,
    Todo,
    ComingSoon,
    DayComplete,
    MuseumIntro,
    NameEntry,
    RelicClaim,
};

class IKoTaskDialogs {
public:
    virtual ~IKoTaskDialogs() = default;
    // A new state of the dialog's class, not yet started.
    virtual std::shared_ptr<VoState> MakeDialogState(KoTaskDialogKind kind) = 0;
};

// The screen curtain, the content check and the screen switches of moving
// to the next map.
class IKoMapTransitions {
public:
    virtual ~IKoMapTransitions() = default;
    // Closes the screen curtain; the wait ends when it is closed.
    virtual VoYieldInstruction* AnimateCurtainClosed() = 0;
    // The bundles the criteria need that cannot be loaded yet; null when none is missing.
    virtual std::shared_ptr<VoAssetBundleInfoList> GetMissingBundles(const KoDownloadCriteria& criteria) = 0;
    // A screen switch into the download wall whose next state carries the criteria.
    virtual std::shared_ptr<VoState> MakeSwitchToDownloadWall(const KoDownloadCriteria& criteria) = 0;
    // A screen switch, behind the map-to-map loading screen, into the set-up
    // of the player's current map.
    virtual std::shared_ptr<VoState> MakeSwitchToMapSetup() = 0;
};

// The map HUD and camera as a chest's coins see them.
class IKoChestHud {
public:
    virtual ~IKoChestHud() = default;
    // The HUD canvas that parents the coins; null when the HUD is missing.
    virtual platform::SceneObject* CoinCanvas() = 0;
    // Size of the canvas rectangle.
    virtual platform::Vector3 CanvasSize() const = 0;
    // A world position in the map camera's viewport (0..1 on x and y).
    virtual platform::Vector3 WorldToViewport(platform::Vector3 world) const = 0;
    // The gold label's position in the canvas's local space.
    virtual platform::Vector3 GoldLabelCanvasPosition() const = 0;
    // Shows the player's gold.
    virtual void UpdateGold() = 0;
    // Slides a coin to (x, y) of the canvas with the coin's slide settings;
    // returns the slide's remaining seconds.
    virtual float SlideCoinTo(platform::SceneObject& coin, float x, float y) = 0;
};

// Analytics of the map and the start-up screens that the backend does not send yet.
class IKoMetaAnalytics {
public:
    virtual ~IKoMetaAnalytics() = default;
    virtual void LogCustomPlacement(const std::string& placementName) = 0;
    virtual void DownloadStart(const std::string& location, const KoDownloadCriteria& criteria,
                               const std::shared_ptr<VoAssetBundleInfoList>& missingBundles) = 0;
    virtual void LogTitleScreenShown() = 0;
    virtual void LogPlayerAuthenticated() = 0;
    virtual void LogDownloadComplete(bool success) = 0;
    // The current map's name in placements.
    virtual std::string GetPlacementNameForCurrentMap() = 0;
    // A level started from the map: "play_button" or "todo".
    virtual void LevelStartedFrom(const std::string& source) = 0;
    virtual void FtueStepStart(const std::string& step, int order, int subOrder) = 0;
    virtual void FtueStepComplete() = 0;
};

// -- the map hub ----------------------------------------------------------------------------
// The dialogs the map hub pushes.
enum class KoHubDialog : int32_t {
    AdkSelection,
    AuthReward,
    DownloadFailed,
    Lives,
    Todo,
    DailyBonus,
    EventStart,
    EventEnd,
    AuthOffer,
    ComingSoon,
    Confirm,
    Shop,
    Stars,
    Options,
    RelicCollection,
    PromoReward,
    StartPuzzle,
    StartHardPuzzle,
};

// What a dialog, a level or the download wall handed the hub, told apart by
// their own sentinels (which live with those states).
enum class KoHubSignal : int32_t {
    None,
    DownloadMapFailed,
    DownloadPuzzleFailed,
    DownloadPuzzleSuccess,
    OutOfLives,
    NewStar,
    OptionsLogin,
    OptionsLogout,
    AuthOfferLogin,
    UpdatedPlayerData,
    TodoShowStartPuzzle,
    ComingSoonAction,
    TodoStartPuzzleFromNewsOffer,
    EventStartAction,
    StartPuzzleAction,
    ConfirmAction,
    RetryMapDownload,
    RetryPuzzleDownload,
    DailyBonusAction,
    DailyBonusCancel,
    TodoNewsAuthOffer,
    CanceledVariantSelection,
};

// The states and services around the map hub that are built elsewhere.
class IKoMapHubNeighbours {
public:
    virtual ~IKoMapHubNeighbours() = default;
    // A new dialog state, not yet started; null when it cannot be made.
    virtual std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) = 0;
    virtual KoHubSignal Classify(const std::any& data) = 0;
    // The coming-soon dialog's no-levels-left data.
    virtual std::any OutOfLevelsData() = 0;
    // A screen switch into a fresh splash.
    virtual std::shared_ptr<VoState> MakeSwitchToSplash() = 0;
    virtual bool AreAdkConflictsWaitingToBeResolved() = 0;
    virtual bool IsAuthenticated() = 0;
    virtual bool IsNetworkAvailable() = 0;
    virtual int AppBuildNumber() = 0;
    // The stored app-link path; empty when none.
    virtual std::string CurrentDeepLink() = 0;
    virtual void ClearDeepLink() = 0;
    virtual void QuitApplication() = 0;
};

// A renderer's own material as a tint sees it.
class IKoTintTarget {
public:
    virtual ~IKoTintTarget() = default;
    virtual bool HasMaterial() const = 0;
    virtual void SetMaterialColor(const std::string& property, platform::Color color) = 0;
};

class KoMetaServices {
public:
    KoMetaServices() = delete;

    // The game's sound manager (KoShippedMapSound) unless another was set.
    static IKoMapSound* Sound();
    static IKoTaskDialogs* Dialogs() noexcept { return _dialogs.get(); }
    // The shipped moves to the next map (KoShippedMapTransitions) unless others were set.
    static IKoMapTransitions* Transitions();
    // The map's HUD and camera (KoShippedChestHud) unless another was set.
    static IKoChestHud* ChestHud();
    static IKoMetaAnalytics* Analytics() noexcept { return _analytics.get(); }
    static IKoMapHubNeighbours* Hub() noexcept { return _hub.get(); }

    static void SetSound(std::shared_ptr<IKoMapSound> sound) { _sound = std::move(sound); }
    static void SetDialogs(std::shared_ptr<IKoTaskDialogs> dialogs) { _dialogs = std::move(dialogs); }
    static void SetTransitions(std::shared_ptr<IKoMapTransitions> transitions) {
        _transitions = std::move(transitions);
    }
    static void SetChestHud(std::shared_ptr<IKoChestHud> hud) { _chestHud = std::move(hud); }
    static void SetAnalytics(std::shared_ptr<IKoMetaAnalytics> analytics) { _analytics = std::move(analytics); }
    static void SetHub(std::shared_ptr<IKoMapHubNeighbours> hub) { _hub = std::move(hub); }
    // Drops every neighbour.
    static void Clear();

private:
    static inline std::shared_ptr<IKoMapSound> _sound;
    static inline std::shared_ptr<IKoTaskDialogs> _dialogs;
    static inline std::shared_ptr<IKoMapTransitions> _transitions;
    static inline std::shared_ptr<IKoChestHud> _chestHud;
    static inline std::shared_ptr<IKoMetaAnalytics> _analytics;
    static inline std::shared_ptr<IKoMapHubNeighbours> _hub;
};

// One animation of a map object's animator (a task animation, a chest's
// reveal): played, or set to its first or last frame and evaluated at once.
class IKoAnimationClip {
public:
    virtual ~IKoAnimationClip() = default;
    // Starts after the delay with its first frame applied at once; the wait
    // ends with the animation.
    virtual VoYieldInstruction* Play(float delaySeconds) = 0;
    // Starts when the animation playing on the same animator has ended.
    virtual void PlayQueued() = 0;
    virtual void SetToBeginning() = 0;
    virtual void SetToEnd() = 0;
};

// -- timed events ---------------------------------------------------------------------------
// The presentation and dialog pieces that the event views drive but that are
// built elsewhere: buttons and the views that register them, in-out widget
// animators, prize views, and the playable and parameter animators.

#include "engine/core/loops/IVoButton.h"
#include "game/config/KoConsumable.h"
#include "platform/engine/Component.h"

namespace platform {
class EngineObject;
}  // namespace platform

// A standard button or invisible touch area as views see it.
class IKoButton : public IVoButton {
public:
    // The object the button sits on; null when it has none.
    virtual platform::SceneObject* ButtonObject() const = 0;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool interactable) = 0;
};

// A scene view's list of buttons whose events reach its controlling state.
class IKoButtonRegistry {
public:
    virtual ~IKoButtonRegistry() = default;
    virtual void RegisterButton(const std::shared_ptr<IKoButton>& button) = 0;
    // Removes the button and clears its input manager.
    virtual void DeregisterButton(const std::shared_ptr<IKoButton>& button) = 0;
};

// One prize slot: the consumable's picture and its amount.
class IKoConsumablePrizeView {
public:
    virtual ~IKoConsumablePrizeView() = default;
    virtual bool ImageSet() const = 0;
    virtual void SetImage(ConsumableType type) = 0;
    virtual void SetText(const std::string& text) = 0;
    // Hides every picture and clears ImageSet.
    virtual void Reset() = 0;
    // Shows or hides the slot's own object.
    virtual void SetShown(bool shown) = 0;
};

// A clip registered on a playable animator.
struct KoPlayableAnimation {
    std::string Name;
    int32_t Id = 0;
};

// A playable animator with a queue of clips.
class IKoQueueableAnimator {
public:
    virtual ~IKoQueueableAnimator() = default;
    // Registers authored animation data under the name; none when it cannot.
    virtual std::optional<KoPlayableAnimation> AddAnimation(const std::string& name,
                                                            const std::shared_ptr<platform::EngineObject>& data) = 0;
    // Drops the queued clips and starts this one; the wait ends with it.
    virtual VoYieldInstruction* StartAnimation(const KoPlayableAnimation& animation, float startDelay,
                                               bool applyFirstFrameNow) = 0;
    // Plays after the queued clips, at once when nothing plays; no sound.
    virtual void QueueAnimation(const KoPlayableAnimation& animation) = 0;
};

// The engine's parameter-driven animator on a scene object.
class IKoParameterAnimator : public platform::Component {
public:
    virtual void SetInteger(const std::string& parameter, int value) = 0;
    virtual void Play(const std::string& state, int layer) = 0;
};
