#pragma once
// The map hub: the state that runs while the player looks at the map
// between levels. It opens at most one pending dialog when it starts, reacts
// to what each dialog hands back when it resumes (playing task sequences one
// event at a time), handles the map's buttons and back key, turns app links
// into dialogs, and leaves by a screen switch (download wall, level, splash,
// next map). Every dialog of the meta game is pushed over it.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateMainMap>(), data);
//
// The dialogs and services it reaches live behind KoMetaServices::Hub().

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/states/VoState.h"
#include "game/meta/KoMetaServices.h"

class KoChestView;
class KoDownloadCriteria;
class KoMainHudView;
class KoMapBottomHudView;
class KoMapCameraView;
class KoScreenTransitionView;
class KoTaskControllerView;
class KoTaskManager;
class KoTaskSequence;
class VoCoroutineSequence;

// A class-wide marker handed as data between the hub and its dialogs; compared by identity.
struct KoMainMapSentinel {
    std::string Name;
};
using KoMainMapSentinelPtr = std::shared_ptr<const KoMainMapSentinel>;

// An app link, taken apart.
struct KoDeepLink {
    enum class Kind { Promo, Navigation };
    Kind LinkKind = Kind::Navigation;
    // The second path part: the promo key or the navigation target.
    std::string Target;
};

class KoStateMainMap final : public VoState {
public:
    static constexpr const char* StateName = "Main Map";
    static constexpr int _levelNumToStopPresentingBook = 12;
    // App links longer than this are refused unread.
    static constexpr std::size_t MaxDeepLinkLength = 256;

    static const KoMainMapSentinelPtr& ShowTaskTutorialObject();
    static const KoMainMapSentinelPtr& CustomTransitionsObject();
    static const KoMainMapSentinelPtr& ComingSoonObject();
    static const KoMainMapSentinelPtr& AndroidBackButtonPressed();
    static const KoMainMapSentinelPtr& SuccessfulLogin();
    static const KoMainMapSentinelPtr& ShowRelics();
    static const KoMainMapSentinelPtr& ShowFriends();
    static const KoMainMapSentinelPtr& ShowPosts();
    static const KoMainMapSentinelPtr& ShowNews();
    static const KoMainMapSentinelPtr& StartLogin();
    // Whether the data is that sentinel.
    static bool Is(const std::any& data, const KoMainMapSentinelPtr& sentinel);

    KoStateMainMap();
    ~KoStateMainMap() override;

    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    void DoPause(const std::string& nextStateName) override;
    void DoStop(const std::string& nextStateName) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;
    VoYieldInstruction* DoProcessKeys() override;

    VoYieldInstruction* StartPuzzleDialog(const std::any& dialogData);
    // Null when no timed event ends or starts.
    VoYieldInstruction* ProcessEvents(bool waitForTransitionIn);
    VoYieldInstruction* EnteringTaskSequence();
    std::shared_ptr<KoTaskSequence> FinishTaskSequence(KoTaskSequence& sequence);
    VoYieldInstruction* StartDownload(const KoDownloadCriteria& criteria);

    static bool GoToNextMapEnabled() { return true; }
    // Before the first level is won.
    static bool GoToPuzzleEnabled();

    void EnableMapInput();
    void DisableMapInput();
    void UpdateMapMusic();
    int GetMusicCue() const;
    void UpdateTutorialUI();

    // Takes an app link apart; none, with the reason logged, for a link of any
    // other form (too long, characters outside [A-Za-z0-9_-/], fewer than two
    // parts, an unknown kind).
    static std::optional<KoDeepLink> ParseDeepLink(std::string_view link);

    bool ShowingIntroSequence() const noexcept { return _showingIntroSequence; }
    bool ShowingBottomHud() const noexcept { return _showingBottomHud; }
    KoTaskManager* TaskManager() const noexcept { return _taskManager; }

private:
    static KoStateMainMap* Live(const VoStateRef& life);
    static VoCoroutineSequence TransitionIn(VoStateRef life);
    static VoCoroutineSequence TransitionOut(VoStateRef life);
    static VoCoroutineSequence TransitionOutToPuzzle(VoStateRef life);
    static VoCoroutineSequence GoToPuzzleFromTask(VoStateRef life);
    static VoCoroutineSequence CheckForDeepLink(VoStateRef life);
    static VoCoroutineSequence IntroTransition();
    static VoCoroutineSequence ShowTaskTutorial(VoStateRef life);
    static VoCoroutineSequence HideTaskTutorial(VoStateRef life);

    VoYieldInstruction* WaitForTransitionIn();
    VoYieldInstruction* WithTransitionIn(VoYieldInstruction* instruction);
    VoYieldInstruction* Push(KoHubDialog dialog, std::any data = {});
    VoYieldInstruction* StartOrLives(const std::any& startData, const std::any& livesData, bool fromTodo);
    VoYieldInstruction* AdvanceTaskSequence(const std::string& previousStateName,
                                            const std::shared_ptr<KoTaskSequence>& sequence);
    VoYieldInstruction* AfterFinish(VoYieldInstruction* instruction, const std::shared_ptr<KoTaskSequence>& followUp);
    VoYieldInstruction* GeneralResume(const std::any& data, bool sequenceFinished, VoYieldInstruction* instruction);
    VoYieldInstruction* PlayButton();
    VoYieldInstruction* EventTimerButton(const std::string& eventId);
    // The dialogs a promo link opens, one after the other; empty when the
    // link is void or its key was granted before.
    std::vector<std::shared_ptr<VoState>> PromoDialogs(const std::string& key, std::vector<std::any>& data);
    VoYieldInstruction* NavigationDialog(const std::string& target);
    void HideCcsButton();
    void ShowCcsButton();
    std::string AdventureId() const;

    std::shared_ptr<KoScreenTransitionView> _transitionView;
    std::shared_ptr<KoMainHudView> _mainHud;
    std::shared_ptr<KoMapBottomHudView> _bottomHud;
    std::shared_ptr<KoMapCameraView> _cameraView;
    std::shared_ptr<KoChestView> _chestView;
    std::shared_ptr<KoTaskControllerView> _taskController;
    KoTaskManager* _taskManager = nullptr;

    bool _showCcsButtonAfterTransitionIn = false;
    bool _logMapScreenPlacementAfterTransitionIn = false;
    bool _showingBottomHud = true;
    bool _showingIntroSequence = false;
};
