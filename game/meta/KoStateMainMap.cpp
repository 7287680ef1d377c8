/*
 * Runs the map hub as one state. DoStart finds the scene's views, then walks a list of checks and
 * returns the first dialog, tutorial or intro that applies, chained behind the TransitionIn loop
 * that opens the curtain and enables input. Dialogs pushed on top hand data back to DoResume,
 * which sorts it into a signal, advances a task sequence, or lets GeneralResume refresh the HUD
 * and enable input again. Coroutines hold a VoStateRef and ask Live for the state after a wait,
 * because the hub can end meanwhile.
 */
#include "game/meta/KoStateMainMap.h"

#include <exception>
#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoInput.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoConfigPromoURI.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoChest.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/meta/KoMapAmbience.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoPlacementButtonTimersUpdater.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskEventObjects.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace {

using KoEventState = KoPlayerData::KoEventState;
using KoEventStatus = KoEventState::KoEventStatus;

// The bundles the criteria need that the device lacks. A manifest whose walk
// fails (a dependency it does not hold) gives false: the download fails.
bool FindMissingBundles(const KoDownloadCriteria& criteria, std::shared_ptr<VoAssetBundleInfoList>& missing) {
    IKoMapTransitions* transitions = KoMetaServices::Transitions();
    try {
        // Three results are possible: true with a list means these bundles must be loaded, true
        // with null means nothing is missing, and false means the question could not be answered.
        // Without a transitions service the answer is that nothing is missing.
        missing = transitions ? transitions->GetMissingBundles(criteria) : nullptr;
        return true;
    } catch (const std::exception& error) {
        VoDebug::LogError("The bundles for {0} cannot be found in the manifest: {1}", criteria.ToString(),
                          error.what());
        return false;
    }
}

// Returns the first T that is not destroyed, walking the loaded scenes and their root objects in
// order. One T is looked at per root: if that one is destroyed, the search moves on to the next
// root.
template <class T>
std::shared_ptr<T> FindInScenes() {
    for (platform::Scene* scene : platform::World::GetLoadedScenes()) {
        for (const auto& root : scene->GetRootObjects()) {
            if (auto view = root->GetComponentInChildren<T>(true)) {
                if (!view->IsDestroyed()) return view;
            }
        }
    }
    return nullptr;
}

// Each call makes a new object, and sentinels are compared by pointer, so two with the same name
// would still differ.
KoMainMapSentinelPtr MakeSentinel(const char* name) {
    return std::make_shared<const KoMainMapSentinel>(KoMainMapSentinel{name});
}

// Null-safe chaining: a missing link is skipped.
VoYieldInstruction* Then(VoYieldInstruction* left, VoYieldInstruction* right) {
    if (left == nullptr) return right;
    if (right == nullptr) return left;
    return VoChainInstructions(left, right);
}

KoHubSignal SignalOf(const std::any& data) {
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    // A missing hub and empty data both read as None, so callers can switch on the result without
    // further tests.
    return hub && data.has_value() ? hub->Classify(data) : KoHubSignal::None;
}

void LogPlacement(const std::string& name) {
    if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->LogCustomPlacement(name);
}

// As the puzzle states count them: a damaged record's negative lives are none.
bool HasLives(KoPlayerData& player) { return player.GetLives() > 0 || player.AreLivesUnlimited(); }

int BuildNumber() {
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    return hub ? hub->AppBuildNumber() : 0;
}

// Compares against ASCII ranges, so the result does not depend on the locale, and a byte of a
// multi-byte UTF-8 character is refused. The slash is allowed because it separates the parts of a
// link.
bool IsLinkCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '/';
}

// The map-to-puzzle loading screen; null when the game config names none.
std::shared_ptr<IVoGameScreen> LoadingMapToPuzzle() {
    auto config = KoGameConfig::Instance();
    // The reference is tested before Value() is read, so a config that names no screens gives null
    // here.
    if (config == nullptr || config->GameScreens->IsNullReference()) return nullptr;
    std::shared_ptr<KoScreens> screens = config->GameScreens->Value();
    return screens ? screens->LoadingMapToPuzzle.Shared() : nullptr;
}

// The prefix keeps a promo claim from colliding with a reward status stored under the bare key:
// the promo spring is recorded as promo:spring.
std::string PromoClaimKey(const std::string& key) { return "promo:" + key; }

}  // namespace

// -- sentinels ----------------------------------------------------------------------------------

#define KO_MAIN_MAP_SENTINEL(name)                                        \
    const KoMainMapSentinelPtr& KoStateMainMap::name() {                  \
        static const KoMainMapSentinelPtr sentinel = MakeSentinel(#name); \
        return sentinel;                                                  \
    }
// Each accessor holds its sentinel in a function-local static: made on first use and the same
// pointer from then on, which is what Is relies on.
KO_MAIN_MAP_SENTINEL(ShowTaskTutorialObject)
KO_MAIN_MAP_SENTINEL(CustomTransitionsObject)
KO_MAIN_MAP_SENTINEL(ComingSoonObject)
KO_MAIN_MAP_SENTINEL(AndroidBackButtonPressed)
KO_MAIN_MAP_SENTINEL(SuccessfulLogin)
KO_MAIN_MAP_SENTINEL(ShowRelics)
KO_MAIN_MAP_SENTINEL(ShowFriends)
KO_MAIN_MAP_SENTINEL(ShowPosts)
KO_MAIN_MAP_SENTINEL(ShowNews)
KO_MAIN_MAP_SENTINEL(StartLogin)
#undef KO_MAIN_MAP_SENTINEL

bool KoStateMainMap::Is(const std::any& data, const KoMainMapSentinelPtr& sentinel) {
    // The cast asks for the exact shared pointer type. Empty data or data of another type gives
    // null and so matches no sentinel.
    const auto* held = std::any_cast<KoMainMapSentinelPtr>(&data);
    return held != nullptr && *held == sentinel;
}

KoStateMainMap::KoStateMainMap() : VoState(StateName) {}
KoStateMainMap::~KoStateMainMap() = default;

// Gives null once the state is gone. The static cast is valid because the refs handed to these
// coroutines come from this class's own Ref().
KoStateMainMap* KoStateMainMap::Live(const VoStateRef& life) { return static_cast<KoStateMainMap*>(life.Get()); }

bool KoStateMainMap::GoToPuzzleEnabled() {
    KoPlayerData* player = KoPlayerManager::Data();
    // True on level 1 alone, and false without player data. AdvanceTaskSequence asks this when a
    // sequence reaches its GoToPuzzle event, to choose between leaving for the puzzle and staying
    // on the map.
    return player != nullptr && player->GetCurrentLevel() == 1;
}

std::string KoStateMainMap::AdventureId() const { return _taskManager ? _taskManager->AdventureId() : std::string(); }

VoYieldInstruction* KoStateMainMap::Push(KoHubDialog dialog, std::any data) {
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    std::shared_ptr<VoState> state = hub ? hub->MakeDialog(dialog) : nullptr;
    // A dialog that cannot be made is logged and becomes an immediate continue, never null, so
    // callers can chain the result unchecked.
    if (state == nullptr) {
        VoDebug::LogError("No dialog state for map hub dialog {0}.", static_cast<int>(dialog));
        return VoYield::ContinueImmediately();
    }
    return VoStateYield::PushState(std::move(state), std::move(data));
}

VoYieldInstruction* KoStateMainMap::WaitForTransitionIn() {
    return VoYield::WaitForLoop(VoCoroutine([life = Ref()] { return TransitionIn(life); }), "Transition In");
}

VoYieldInstruction* KoStateMainMap::WithTransitionIn(VoYieldInstruction* instruction) {
    // The instruction is chained behind the loop: a dialog passed in is pushed after the curtain
    // has opened and the input is enabled. The argument itself is evaluated earlier, so side
    // effects of building it happen before the transition.
    return Then(WaitForTransitionIn(), instruction);
}

// -- start ----------------------------------------------------------------------------------------

VoYieldInstruction* KoStateMainMap::DoStart(const std::string&, const std::any& data) {
    _mainHud = KoMainHudView::Find();
    // A view that is not found is reported and the hub carries on without it, which is why the
    // methods below test the view pointers before using them.
    if (VoAssert::IsNotNull(_mainHud.get(), "Could not find a KoMainHudView in any loaded Map scene.")) {
        _mainHud->SetController(this);
        if (auto* timers = dynamic_cast<KoEventTimersUpdater*>(_mainHud->EventTimersUpdater()))
            timers->SetController(Ref());
        if (auto* placements =
                dynamic_cast<KoPlacementButtonTimersUpdater*>(_mainHud->PlacementButtonTimersUpdater())) {
            placements->SetController(Ref());
        }
    }
    _bottomHud = KoMapBottomHudView::Find();
    if (VoAssert::IsNotNull(_bottomHud.get(), "Could not find a KoMapBottomHudView in any loaded Map scene.")) {
        _bottomHud->SetController(this);
    }
    _transitionView = FindInScenes<KoScreenTransitionView>();
    _chestView = FindInScenes<KoChestView>();
    if (_chestView) _chestView->SetController(this);
    _taskController = KoTaskControllerView::Find();
    if (VoAssert::IsNotNull(_taskController.get(), "Could not find a KoTaskControllerView in any loaded Map scene.")) {
        _taskManager = &_taskController->TaskManager();
    }
    _cameraView = KoMapCameraView::Find();
    if (VoAssert::IsNotNull(_cameraView.get(), "Could not find a KoMapCameraView in any loaded Map scene.")) {
        _cameraView->SetController(this);
        // The map cannot be dragged until EnableMapInput turns the controller on near the end of
        // the transition in.
        if (auto* controller = _cameraView->CameraController()) controller->SetEnabled(false);
        _cameraView->EnableTaskViewCamera(false);
    }

    KoPlayerData* player = KoPlayerManager::Data();
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    const KoHubSignal signal = SignalOf(data);

    // From here on the order is the priority, and the first check that applies returns. With a
    // conflict waiting and a daily bonus due, only the conflict dialog is pushed; GeneralResume
    // looks at the bonus again when the hub resumes.
    if (hub && hub->AreAdkConflictsWaitingToBeResolved()) return WithTransitionIn(Push(KoHubDialog::AdkSelection));
    if (Is(data, SuccessfulLogin()) && player && player->CanShowAuthOffer()) {
        return WithTransitionIn(Push(KoHubDialog::AuthReward));
    }
    if (signal == KoHubSignal::DownloadMapFailed || signal == KoHubSignal::DownloadPuzzleFailed) {
        // TransitionIn reads this flag when it runs. With false, the main HUD slides in but the
        // bottom HUD does not, as a dialog is about to open over the map.
        _showingBottomHud = false;
        return WithTransitionIn(Push(KoHubDialog::DownloadFailed, data));
    }
    if (signal == KoHubSignal::DownloadPuzzleSuccess) {
        _showingBottomHud = false;
        return WithTransitionIn(StartPuzzleDialog(CustomTransitionsObject()));
    }
    if (signal == KoHubSignal::OutOfLives) {
        _showingBottomHud = false;
        return WithTransitionIn(Push(KoHubDialog::Lives, CustomTransitionsObject()));
    }
    // The intro needs an untouched adventure: no finished task, day 1, no stored adventure state,
    // and at least one event to show. FinishTaskSequence stores InProgress when the intro ends, so
    // it does not play on the next visit; leaving before that point lets it play again.
    if (_taskManager && _taskController && player && _taskManager->NumCompletedTasks() == 0 &&
        _taskManager->CurrentDay() == 1 && player->GetAdventureState(AdventureId()).empty() &&
        _taskController->IntroSequence && _taskController->IntroSequence->NumEvents() > 0) {
        if (!_taskController->IntroFriendToUnlock.empty()) {
            player->AddFriendToCollected(_taskController->IntroFriendToUnlock, false);
        }
        if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) {
            analytics->LogCustomPlacement(analytics->GetPlacementNameForCurrentMap() + "_start");
        }
        // Must be set before the chain below is built: EnteringTaskSequence runs at once as an
        // argument and skips the HUD's out-transition when it sees this flag. TransitionIn reads
        // it too, to show the slide and hold the HUDs back.
        _showingIntroSequence = true;
        // Started on the master runner and without a reference to this state, so the music can be
        // handed back whether or not the hub is still there.
        VoMasterLoopRunner::Runner().StartLoop(VoCoroutine([] { return IntroTransition(); }), "IntroTransition");
        return Then(WithTransitionIn(EnteringTaskSequence()), _taskController->IntroSequence->NextEvent());
    }
    if (_taskManager && player && _taskManager->CanPlayerAffordTask()) {
        // The tutorial belongs to the moment after the first puzzle: exactly one completed, in
        // adventure 1, with a task the player can pay for. At two completed puzzles this test
        // fails even if the tutorial flag was never set.
        if (!player->MapTutorialFlags->IsCompleted("TaskBookTutorial") &&
            player->GetAdventureState(AdventureId()) == "InProgress" && player->GetProgressAdventureNumber() == 1 &&
            player->PuzzlesCompleted->Value() == 1) {
            return WithTransitionIn(VoYield::WaitForLoop(VoCoroutine([life = Ref()] { return ShowTaskTutorial(life); }),
                                                         "ShowTaskTutorial"));
        }
        auto config = KoGameConfig::Instance();
        // After a win the to-do book opens by itself in the early game only. The level limit is
        // exclusive and the adventure limit inclusive: with limits of 20 and 2, level 19 in
        // adventure 2 opens it, while level 20 or adventure 3 does not.
        if (signal == KoHubSignal::NewStar && player->GetCurrentLevel() < _levelNumToStopPresentingBook && config &&
            player->GetCurrentAdventureNumber() <= config->ShowTodoOnWinMaxAdventure->Value()) {
            _showingBottomHud = false;
            return WithTransitionIn(Push(KoHubDialog::Todo, CustomTransitionsObject()));
        }
    }
    if (player && player->IsDailyBonusAvailable()) return WithTransitionIn(Push(KoHubDialog::DailyBonus));
    if (VoYieldInstruction* events = ProcessEvents(true)) return events;
    if (player && hub && player->CanShowAuthOffer() && player->GetRemainingAuthOfferPopupCount() >= 1 &&
        signal == KoHubSignal::NewStar &&
        KoProgressSpot::CurrentMainSequenceSpot().LevelNumber() - 1 >= player->GetLevelToShowAuthOffer() &&
        hub->IsNetworkAvailable() && !hub->IsAuthenticated()) {
        // Counted down before the push, so each offer uses up one. Starting from 2 it can show
        // twice; at 0 the test above blocks it.
        player->SetRemainingAuthOfferPopupCount(player->GetRemainingAuthOfferPopupCount() - 1);
        return WithTransitionIn(Push(KoHubDialog::AuthOffer));
    }
    // Reached when none of the checks above returned. The link poll runs beside the transition in,
    // and the two flags tell TransitionIn to show the button and log the placement after the
    // curtain has opened.
    StartLoop(VoCoroutine([life = Ref()] { return CheckForDeepLink(life); }), "CheckForDeepLink");
    _showCcsButtonAfterTransitionIn = true;
    _logMapScreenPlacementAfterTransitionIn = true;
    return WaitForTransitionIn();
}

VoYieldInstruction* KoStateMainMap::ProcessEvents(bool waitForTransitionIn) {
    KoGameEventUtil::ProcessEventConfigs();
    VoYieldInstruction* push = nullptr;
    // At most one event is handled per call, in the order complete, start, expire; others wait for
    // the next start or resume. A completed or expired event gets its new status before its dialog
    // is pushed, while a starting event is left unchanged here.
    if (KoEventState* done = KoGameEventUtil::GetNextEventToComplete()) {
        done->Status->SetValue(KoEventStatus::Completed);
        push = Push(KoHubDialog::EventEnd, done);
    } else if (KoEventState* next = KoGameEventUtil::GetNextEventToStart()) {
        push = Push(KoHubDialog::EventStart, next);
    } else if (KoEventState* over = KoGameEventUtil::GetNextEventToExpire()) {
        over->Status->SetValue(KoEventStatus::Expired);
        push = Push(KoHubDialog::EventEnd, over);
    }
    // Null tells the caller that no event needs a dialog and that it should go on with its own
    // checks.
    if (push == nullptr) return nullptr;
    return waitForTransitionIn ? WithTransitionIn(push) : push;
}

VoYieldInstruction* KoStateMainMap::StartPuzzleDialog(const std::any& dialogData) {
    KoPlayerData* player = KoPlayerManager::Data();
    auto level = player ? KoProgressSpot::GetConfigDataForMainSequenceLevel(player->GetCurrentLevel()) : nullptr;
    auto config = KoGameConfig::Instance();
    // Without a game config the hard-level setting counts as on. Without player or level data the
    // normal dialog is used.
    const bool hard = level && level->IsHardLevel(config ? config->UseHardLevelSettings->Value() : true);
    return Push(hard ? KoHubDialog::StartHardPuzzle : KoHubDialog::StartPuzzle, dialogData);
}

VoYieldInstruction* KoStateMainMap::EnteringTaskSequence() {
    if (_taskController) _taskController->EnableMirelIdleAnimator(false);
    if (_cameraView) _cameraView->EnableTaskViewCamera(true);
    // TransitionIn keeps the main HUD out during the intro, so there is nothing to slide away
    // then.
    if (_showingIntroSequence || !_mainHud) return VoYield::ContinueImmediately();
    return _mainHud->StartOutTransition();
}

std::shared_ptr<KoTaskSequence> KoStateMainMap::FinishTaskSequence(KoTaskSequence& sequence) {
    std::shared_ptr<KoTaskSequence> base = sequence.BaseSequence();
    // The intro belongs to no task, so finishing it only marks the adventure as in progress.
    // Another sequence is traced back to its task, which is completed. The returned sequence is
    // the follow-up to play next; null means that nothing follows.
    if (_taskController && _taskController->IntroSequence && _taskController->IntroSequence == base) {
        if (KoPlayerData* player = KoPlayerManager::Data()) player->UpdateAdventureState(AdventureId(), "InProgress");
        return nullptr;
    }
    if (_taskManager == nullptr || base == nullptr) return nullptr;
    KoTaskBase* task = _taskManager->GetTaskFromSequence(*base);
    return task ? _taskManager->CompleteTask(task) : nullptr;
}

VoYieldInstruction* KoStateMainMap::StartDownload(const KoDownloadCriteria& criteria) {
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    // Asked before the curtain closes: without a network the failure dialog opens over the map and
    // the wall is not entered.
    if (hub == nullptr || !hub->IsNetworkAvailable()) return Push(KoHubDialog::DownloadFailed);
    IKoMapTransitions* transitions = KoMetaServices::Transitions();
    std::shared_ptr<VoState> wall = transitions ? transitions->MakeSwitchToDownloadWall(criteria) : nullptr;
    if (!VoAssert::IsNotNull(wall.get(), "No download wall to switch to.")) return VoYield::ContinueImmediately();
    // The curtain closes first, and the wall starts once that loop has ended.
    return Then(VoYield::WaitForLoop(VoCoroutine([life = Ref()] { return TransitionOut(life); }), "Transition Out"),
                VoStateYield::StartState(std::move(wall)));
}

// -- resume ---------------------------------------------------------------------------------------

VoYieldInstruction* KoStateMainMap::StartOrLives(const std::any& startData, const std::any& livesData, bool fromTodo) {
    KoPlayerData* player = KoPlayerManager::Data();
    // Each dialog has its own data: with lives left livesData is dropped, without lives startData
    // is. The start from the to-do list is logged only when the player can really go on to the
    // puzzle dialog.
    if (player && HasLives(*player)) {
        if (fromTodo) {
            if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->LevelStartedFrom("todo");
        }
        return StartPuzzleDialog(startData);
    }
    return Push(KoHubDialog::Lives, livesData);
}

VoYieldInstruction* KoStateMainMap::DoResume(const std::string& previousStateName, const std::any& data) {
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    KoPlayerData* player = KoPlayerManager::Data();
    const KoHubSignal signal = SignalOf(data);
    auto toSplash = [hub](std::any splashData) -> VoYieldInstruction* {
        std::shared_ptr<VoState> splash = hub ? hub->MakeSwitchToSplash() : nullptr;
        if (!VoAssert::IsNotNull(splash.get(), "No splash to switch to.")) return VoYield::ContinueImmediately();
        return VoStateYield::StartState(std::move(splash), std::move(splashData));
    };

    switch (signal) {
        case KoHubSignal::OptionsLogin:
        // A login sends SuccessfulLogin along, the data DoStart tests for before it offers the
        // auth reward. A logout passes on the data the dialog returned.
        case KoHubSignal::AuthOfferLogin: return toSplash(SuccessfulLogin());
        case KoHubSignal::OptionsLogout: return toSplash(data);
        case KoHubSignal::UpdatedPlayerData:
            if (previousStateName == "KoStateLumoAdkSelectionDialog") return toSplash(std::any());
            break;
        case KoHubSignal::TodoShowStartPuzzle:
            return StartOrLives(CustomTransitionsObject(), CustomTransitionsObject(), true);
        case KoHubSignal::ComingSoonAction: return StartPuzzleDialog(ComingSoonObject());
        case KoHubSignal::TodoStartPuzzleFromNewsOffer:
        case KoHubSignal::EventStartAction: return StartOrLives(std::any(), std::any(), false);
        case KoHubSignal::StartPuzzleAction:
            // The hub is on its way to the puzzle: taps queued behind the one
            // that opened the dialog open nothing more.
            CloseInput();
            StartLoop(VoCoroutine([life = Ref()] { return TransitionOutToPuzzle(life); }), "Transition Out to puzzle");
            return VoYield::ContinueImmediately();
        case KoHubSignal::ConfirmAction:
            // The checks below still run in this frame.
            if (hub) hub->QuitApplication();
            break;
        case KoHubSignal::RetryMapDownload:
        case KoHubSignal::RetryPuzzleDownload: {
            KoDownloadCriteria criteria;
            // Just one of the two fields is filled, and the other keeps its default. The download
            // wall reads a non-zero Puzzle as a puzzle download, so filling both would make a map
            // retry report puzzle content. Without player data the retry asks for number 1.
            if (signal == KoHubSignal::RetryMapDownload) {
                criteria.Adventure = player ? player->GetProgressAdventureNumber() : 1;
            } else {
                criteria.Puzzle = player ? player->GetCurrentLevel() : 1;
            }
            criteria.BuildNumber = BuildNumber();
            std::shared_ptr<VoAssetBundleInfoList> missing;
            if (!FindMissingBundles(criteria, missing)) return Push(KoHubDialog::DownloadFailed);
            if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) {
                analytics->DownloadStart("download_failed_dialog", criteria, missing);
            }
            // Taken even when nothing is missing any more: the wall checks for itself and then
            // returns at once with its success sentinel.
            return StartDownload(criteria);
        }
        case KoHubSignal::DailyBonusAction:
        case KoHubSignal::DailyBonusCancel: LogPlacement("daily_reward_collected"); break;
        case KoHubSignal::TodoNewsAuthOffer: return Push(KoHubDialog::AuthOffer);
        default: break;
    }
    // The data of a dialog inside a task sequence is the sequence itself, handed back so that it
    // can move on. An empty pointer is treated as an ordinary resume.
    if (const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&data); sequence && *sequence) {
        return AdvanceTaskSequence(previousStateName, *sequence);
    }
    return GeneralResume(data, false, nullptr);
}

VoYieldInstruction* KoStateMainMap::AdvanceTaskSequence(const std::string& previousStateName,
                                                        const std::shared_ptr<KoTaskSequence>& sequence) {
    VoYieldInstruction* instruction = VoYield::ContinueImmediately();
    // The task view is entered once, when the to-do dialog starts the sequence. Later resumes come
    // from the sequence's own dialogs and find the view already set up.
    if (previousStateName == "Todo Dialog") instruction = Then(instruction, EnteringTaskSequence());
    instruction = Then(instruction, sequence->NextEvent());

    // Read after NextEvent, so it is the event that call moved to. Null means the sequence has run
    // out and can be finished.
    const KoTaskEvent* event = sequence->CurrentEvent();
    if (event == nullptr) return AfterFinish(instruction, FinishTaskSequence(*sequence));
    using Type = KoTaskEvent::TaskEventType;
    switch (event->EventType()) {
        case Type::ShowDialog: {
            auto* show = event->EventObjectAs<KoShowDialog>();
            VoAssert::IsNotNull(show, "Show dialog event without a KoShowDialog.");
            // The welcome dialog does not hand the sequence back.
            if (show && show->Dialog() == KoShowDialog::DialogToShow::Welcome) FinishTaskSequence(*sequence);
            return instruction;
        }
        case Type::GoToNextMap:
        case Type::AdvanceToNextMap: {
            // The mode is taken before the sequence is finished, so the choice below rests on the
            // mode in force during the event. In Lock the hub stays and plays the follow-up or
            // resumes; in other modes the event's own instruction is all that is returned.
            const auto mode = _taskManager ? _taskManager->CurrentTaskMode() : KoTaskManager::TaskMode::On;
            auto followUp = FinishTaskSequence(*sequence);
            if (mode != KoTaskManager::TaskMode::Lock) return instruction;
            return AfterFinish(instruction, followUp);
        }
        case Type::GoToPuzzle: {
            auto followUp = FinishTaskSequence(*sequence);
            if (GoToPuzzleEnabled()) {
                // The chain built so far is not going to be returned, so it is released here. An
                // instruction is either handed on or disposed; dropping the pointer would do
                // neither.
                VoYieldInstruction::DisposeChain(instruction);
                StartLoop(VoCoroutine([life = Ref()] { return GoToPuzzleFromTask(life); }), "Go to puzzle from task",
                          true);
                return VoYield::Continue();
            }
            return AfterFinish(instruction, followUp);
        }
        default: return instruction;
    }
}

VoYieldInstruction* KoStateMainMap::AfterFinish(VoYieldInstruction* instruction,
                                                const std::shared_ptr<KoTaskSequence>& followUp) {
    // A follow-up sequence keeps the hub in the task view and starts with its first event. Without
    // one the hub goes back to normal through GeneralResume, which takes over the chain.
    if (followUp) return Then(instruction, followUp->NextEvent());
    return GeneralResume(std::any(), true, instruction);
}

VoYieldInstruction* KoStateMainMap::GeneralResume(const std::any& data, bool sequenceFinished,
                                                  VoYieldInstruction* instruction) {
    KoPlayerData* player = KoPlayerManager::Data();
    // The dialog may have changed lives, gold or tasks, so the displayed values and the lives
    // timer are refreshed before the input is enabled.
    if (_mainHud) {
        _mainHud->UpdateValues();
        if (KoLivesHudUpdater* lives = _mainHud->LivesUpdater()) lives->BeginLivesTimer();
    }
    if (_bottomHud) {
        _bottomHud->UpdatePlayButton();
        if (_taskManager) _bottomHud->UpdateTaskAlert(_taskManager->GetNumAffordableTasks());
    }
    UpdateTutorialUI();
    EnableMapInput();
    // The task view is left when a sequence has ended or a variant choice was cancelled. After an
    // ordinary dialog the camera and idle animator are not touched.
    if (SignalOf(data) == KoHubSignal::CanceledVariantSelection || sequenceFinished) {
        if (_taskController) _taskController->EnableMirelIdleAnimator(true);
        if (_cameraView) _cameraView->EnableTaskViewCamera(false);
    }
    // On an ordinary resume the chain arrives as null. It becomes an immediate continue here, so
    // the code below has a real chain to extend or dispose.
    instruction = Then(instruction, VoYield::ContinueImmediately());
    if (sequenceFinished && _mainHud) {
        // Not waited for.
        VoYieldInstruction::DisposeChain(_mainHud->ShowInteractiveIcons(true));
        VoYieldInstruction* mainIn = _mainHud->StartInTransition();
        VoYieldInstruction* bottomIn = _bottomHud ? _bottomHud->StartInTransition() : nullptr;
        instruction = Then(Then(instruction, mainIn), bottomIn);
    }
    if (player && player->IsDailyBonusAvailable()) {
        // The bonus dialog replaces the whole chain: the HUD transitions requested above are no
        // longer waited for, and their instructions are released.
        VoYieldInstruction::DisposeChain(instruction);
        return Push(KoHubDialog::DailyBonus);
    }
    if (VoYieldInstruction* events = ProcessEvents(false)) return Then(instruction, events);
    // Comes after the bonus and event returns, so the button is not shown just before another
    // dialog covers the map.
    ShowCcsButton();
    if (_mainHud) {
        std::optional<std::string> relic;
        if (_mainHud->NeedsToChangeNextRelic(relic)) instruction = Then(instruction, _mainHud->ChangeNextRelic());
    }
    return Then(instruction, VoState::DoResume(std::string(), data));
}

// -- transitions ----------------------------------------------------------------------------------

VoCoroutineSequence KoStateMainMap::TransitionIn(VoStateRef life) {
    KoStateMainMap* self = Live(life);
    if (self == nullptr) co_return;
    if (self->_mainHud) {
        self->_mainHud->Activate();
        // Puts the main HUD in its out position while the curtain still hides the map, so it can
        // slide in later.
        self->_mainHud->SetTransitionsOut();
    }
    if (self->_bottomHud) self->_bottomHud->Activate();
    if (self->_cameraView) self->_cameraView->Activate();
    if (self->_chestView) self->_chestView->Activate();
    self->DisableMapInput();
    const float slideWait = self->_taskController ? self->_taskController->IntroSlideWaitDuration : 0.0f;
    // The slide needs both the intro and a positive wait. With a duration of 0 the intro plays
    // without a slide, and the objects are switched off below.
    const bool slide = self->_showingIntroSequence && slideWait > 0.0f;
    if (self->_bottomHud) {
        if (auto* object = self->_bottomHud->TransitionSlide()) object->SetActive(slide);
        if (auto* text = self->_bottomHud->TransitionSlideText()) {
            if (auto* object = text->GetSceneObject()) object->SetActive(slide);
            if (slide) text->SetText(self->_taskController->IntroSlideText().value_or(std::string()));
        }
    }
    self->UpdateMapMusic();
    co_yield VoYield::WaitForSeconds(0.5f);
    // The state may have ended during the wait, and self would then dangle. The same lookup
    // therefore follows the other waits in this coroutine before self is used again.
    if ((self = Live(life)) == nullptr) co_return;
    if (self->_transitionView) co_yield self->_transitionView->AnimateOpen();
    if ((self = Live(life)) == nullptr) co_return;
    if (!self->_showingIntroSequence) {
        VoYieldInstruction* mainIn = self->_mainHud ? self->_mainHud->StartInTransition() : nullptr;
        // The main HUD's transition is requested in either case, but one wait is yielded: the
        // bottom HUD's if it is shown, otherwise the main HUD's. The wait that is not used is
        // disposed.
        if (self->_showingBottomHud && self->_bottomHud) {
            VoYieldInstruction::DisposeChain(mainIn);
            co_yield self->_bottomHud->StartInTransition();
        } else if (mainIn) {
            co_yield mainIn;
        }
        if ((self = Live(life)) == nullptr) co_return;
        std::optional<std::string> relic;
        if (self->_mainHud && self->_mainHud->NeedsToChangeNextRelic(relic)) co_yield self->_mainHud->ChangeNextRelic();
    } else if (slide && self->_bottomHud) {
        // The text goes before the slide itself; the state is checked between the two because each
        // animation is waited for.
        co_yield VoYield::WaitForSeconds(slideWait);
        if ((self = Live(life)) == nullptr) co_return;
        if (auto* animator = self->_bottomHud->SlideTextAnimator()) co_yield animator->StartTransitionIn();
        if ((self = Live(life)) == nullptr) co_return;
        if (auto* animator = self->_bottomHud->SlideAnimator()) co_yield animator->StartTransitionIn();
    }
    if ((self = Live(life)) == nullptr) co_return;
    if (self->_mainHud) {
        if (KoLivesHudUpdater* lives = self->_mainHud->LivesUpdater()) lives->BeginLivesTimer();
    }
    self->UpdateTutorialUI();
    if (self->_bottomHud && self->_taskManager)
        self->_bottomHud->UpdateTaskAlert(self->_taskManager->GetNumAffordableTasks());
    // Cleared after UpdateTutorialUI, which returns early while the flag is set, so the arrow to
    // the play button does not appear straight after the intro.
    self->_showingIntroSequence = false;
    self->EnableMapInput();
    if (self->_showCcsButtonAfterTransitionIn) {
        // Cleared when used, so the button is shown here once for each start that asked for it.
        self->_showCcsButtonAfterTransitionIn = false;
        self->ShowCcsButton();
    }
    if (self->_logMapScreenPlacementAfterTransitionIn) {
        self->_logMapScreenPlacementAfterTransitionIn = false;
        LogPlacement("map_screen");
    }
}

VoCoroutineSequence KoStateMainMap::TransitionOut(VoStateRef life) {
    KoStateMainMap* self = Live(life);
    if (self == nullptr) co_return;
    self->DisableMapInput();
    VoYieldInstruction* arrow = self->_bottomHud ? self->_bottomHud->HideArrowToPlay() : nullptr;
    VoYieldInstruction* curtain = self->_transitionView ? self->_transitionView->AnimateClosed().Get() : nullptr;
    // Either part may be missing. Then skips a null link, and with neither an arrow nor a curtain
    // the coroutine ends without waiting.
    if (VoYieldInstruction* both = Then(arrow, curtain)) co_yield both;
}

VoCoroutineSequence KoStateMainMap::TransitionOutToPuzzle(VoStateRef life) {
    // The body is a named local: a lambda made inside a co_yield expression is
    // destroyed twice by this compiler, releasing the state's life twice.
    VoCoroutine transitionOut = [life] { return TransitionOut(life); };
    co_yield VoYield::WaitForLoop(std::move(transitionOut), "Transition Out");
    // The switch is built only if the hub outlived the curtain; otherwise a state that has ended
    // would still send the game to the puzzle.
    if (Live(life) == nullptr) co_return;
    co_yield KoStateSwitchGameScreen::SwitchToPuzzle(KoProgressSpot::CurrentMainSequenceSpot(), LoadingMapToPuzzle());
}

VoCoroutineSequence KoStateMainMap::GoToPuzzleFromTask(VoStateRef life) {
    KoStateMainMap* self = Live(life);
    if (self == nullptr) co_return;
    // No input is disabled here: DoPause did that when the sequence's dialog opened, and this path
    // does not pass through GeneralResume, which would turn it on again.
    if (self->_transitionView) co_yield self->_transitionView->AnimateClosed();
    if (Live(life) == nullptr) co_return;
    co_yield KoStateSwitchGameScreen::SwitchToPuzzle(KoProgressSpot::CurrentMainSequenceSpot(), LoadingMapToPuzzle());
}

void KoStateMainMap::DisableMapInput() {
    if (_mainHud) _mainHud->DisableButtons();
    if (_bottomHud) _bottomHud->DisableButtons();
    if (_cameraView) {
        _cameraView->DisableButtons();
        // The controller that moves the camera is separate from the view's buttons. With only the
        // buttons off, a drag could still move the map.
        if (auto* controller = _cameraView->CameraController()) controller->SetEnabled(false);
    }
    if (_chestView) _chestView->DisableButtons();
}

void KoStateMainMap::EnableMapInput() {
    // The HUDs wake (and list their buttons) when their transition in first
    // shows them, after this state started: their buttons answer to it from
    // here on.
    if (_mainHud) {
        _mainHud->SetController(this);
        _mainHud->EnableButtons();
    }
    if (_bottomHud) {
        _bottomHud->SetController(this);
        _bottomHud->EnableButtons();
    }
    if (_cameraView) {
        // The camera view wakes with the transition in as the HUDs do: its
        // scroll button answers to this state from here on.
        _cameraView->SetController(this);
        _cameraView->EnableButtons();
        if (auto* controller = _cameraView->CameraController()) controller->SetEnabled(true);
    }
    if (_chestView) _chestView->EnableButtons();
}

void KoStateMainMap::ShowCcsButton() {
    if (_mainHud && _mainHud->CcsButton()) _mainHud->CcsButton()->ShowCcsButton();
}

void KoStateMainMap::HideCcsButton() {
    if (_mainHud && _mainHud->CcsButton()) _mainHud->CcsButton()->HideCcsButton();
}

void KoStateMainMap::DoPause(const std::string& nextStateName) {
    HideCcsButton();
    // DoPause returns no instruction, so nothing could wait for the arrow's animation; its chain
    // is released instead.
    if (_bottomHud) VoYieldInstruction::DisposeChain(_bottomHud->HideArrowToPlay());
    DisableMapInput();
    VoState::DoPause(nextStateName);
}

void KoStateMainMap::DoStop(const std::string& nextStateName) {
    // A hub can stop without having been paused first, so the button is hidden here as well.
    HideCcsButton();
    VoState::DoStop(nextStateName);
}

// -- input ----------------------------------------------------------------------------------------

VoYieldInstruction* KoStateMainMap::DoProcessButtonClick(IVoButton* button) {
    const bool tutorial = _bottomHud && _bottomHud->ShowingTaskTutorial();
    if (button == nullptr) return VoState::DoProcessButtonClick(button);
    if (_bottomHud && button == _bottomHud->TodoButton()) {
        // During the task tutorial the to-do button is the one click the hub answers. The tutorial
        // is hidden first, and the sentinel tells the dialog where it was opened from.
        if (tutorial) {
            return Then(VoYield::WaitForLoop(VoCoroutine([life = Ref()] { return HideTaskTutorial(life); }),
                                             "HideTaskTutorial"),
                        Push(KoHubDialog::Todo, ShowTaskTutorialObject()));
        }
        return Push(KoHubDialog::Todo);
    }
    if (tutorial) return VoState::DoProcessButtonClick(button);
    if (_bottomHud && button == _bottomHud->StartPuzzleButton()) return PlayButton();
    if (_mainHud) {
        if (button == _mainHud->BuyLivesButton()) return Push(KoHubDialog::Lives);
        if (button == _mainHud->BuyGoldButton()) return Push(KoHubDialog::Shop);
        if (button == _mainHud->StarsButton()) return Push(KoHubDialog::Stars);
        if (button == _mainHud->OptionsButton()) return Push(KoHubDialog::Options);
        if (button == _mainHud->RelicCollectionButton()) return Push(KoHubDialog::RelicCollection);
        std::string eventId;
        // Fills eventId when the button belongs to a timer. It is asked before the placement test,
        // so a click on an event timer is not counted as a placement tap.
        if (auto* timers = dynamic_cast<KoEventTimersUpdater*>(_mainHud->EventTimersUpdater());
            timers && timers->IsEventTimerButton(button, eventId)) {
            return EventTimerButton(eventId);
        }
        // The test also counts a tap on the player's record, so it must run just once per click; a
        // second call would count the same tap twice.
        if (auto* placements = dynamic_cast<KoPlacementButtonTimersUpdater*>(_mainHud->PlacementButtonTimersUpdater());
            placements && placements->IsPlacementButton(button)) {
            if (platform::SceneObject* object = KoPlacementButtonTimersUpdater::ButtonObjectOf(*button))
                LogPlacement(object->GetName());
            return VoYield::ContinueImmediately();
        }
    }
    if (_chestView) {
        const auto& buttons = _chestView->ChestButtons();
        const auto& chests = _chestView->TreasureChests();
        // Buttons and chests are matched by index. A button without a chest at its index opens
        // nothing, but the click still ends here and does not reach the base state.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].get() != button) continue;
            if (i < chests.size() && chests[i]) chests[i]->Open();
            return VoYield::ContinueImmediately();
        }
    }
    return VoState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateMainMap::PlayButton() {
    KoPlayerData* player = KoPlayerManager::Data();
    auto config = KoGameConfig::Instance();
    const KoProgressSpot spot = KoProgressSpot::CurrentMainSequenceSpot();
    const int maxLevel = config ? config->MainPathMaxLevel->Value() : 0;
    // The last level is playable: with a maximum of 120, level 120 goes on and 121 opens the
    // coming-soon dialog. Without a config the maximum is 0 and nothing can be played. This comes
    // before the lives test, so a player with no levels left is not asked to get lives.
    if (maxLevel < 1 || spot.Mode() != KoProgressSpot::GameMode::MainSequence || spot.LevelNumber() > maxLevel ||
        (_taskManager && _taskManager->IsServerLockedContent())) {
        IKoMapHubNeighbours* hub = KoMetaServices::Hub();
        return Push(KoHubDialog::ComingSoon, hub ? hub->OutOfLevelsData() : std::any());
    }
    if (player == nullptr || !HasLives(*player)) return Push(KoHubDialog::Lives);
    KoDownloadCriteria criteria;
    criteria.Puzzle = player->GetCurrentLevel();
    criteria.BuildNumber = BuildNumber();
    std::shared_ptr<VoAssetBundleInfoList> missing;
    if (!FindMissingBundles(criteria, missing)) return Push(KoHubDialog::DownloadFailed);
    IKoMetaAnalytics* analytics = KoMetaServices::Analytics();
    // A list means the level's content has to be downloaded first. With null the dialog opens
    // directly, and the curtain and wall are skipped.
    if (missing) {
        if (analytics) analytics->DownloadStart("start_puzzle_dialog", criteria, missing);
        return StartDownload(criteria);
    }
    if (analytics) analytics->LevelStartedFrom("play_button");
    return StartPuzzleDialog(std::any());
}

VoYieldInstruction* KoStateMainMap::EventTimerButton(const std::string& eventId) {
    KoEventState* state = KoGameEventUtil::GetEventById(eventId);
    KoConfigGameEvent* config = KoGameEventUtil::GetEventConfig(eventId);
    if (state == nullptr || config == nullptr) {
        VoDebug::LogError("No event state or config for event timer {0}.", eventId);
        return VoYield::ContinueImmediately();
    }
    // The window may have ended since the timer was last drawn, so the time is checked again at
    // the click. With half a second left the start dialog still opens; at exactly zero or later
    // the event is marked expired and the end dialog opens.
    if ((config->EndTimeUTC->Value() - KoPlayerDataServices::UtcNow()).TotalSeconds() > 0.0) {
        return Push(KoHubDialog::EventStart, state);
    }
    state->Status->SetValue(KoEventStatus::Expired);
    return Push(KoHubDialog::EventEnd, state);
}

VoYieldInstruction* KoStateMainMap::DoProcessButtonPointerDown(IVoButton* button) {
    if (_cameraView) {
        if (auto* controller = _cameraView->CameraController()) {
            // The map can be dragged only if the press began on the scroll button. A press on
            // another button, or on none, turns the controller off until a later press or
            // EnableMapInput turns it on.
            controller->SetEnabled(button != nullptr && button == _cameraView->CameraScrollButton());
        }
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateMainMap::DoProcessKeys() {
    if (VoInput::Instance().GetKeyDown(VoInput::AndroidBackButton, true)) {
        // Nothing is quit here: the dialog's answer comes back to DoResume, and a confirm signal
        // there ends the application.
        return Push(KoHubDialog::Confirm, AndroidBackButtonPressed());
    }
    return VoState::DoProcessKeys();
}

// -- deep links -----------------------------------------------------------------------------------

std::optional<KoDeepLink> KoStateMainMap::ParseDeepLink(std::string_view link) {
    // The length is tested before the characters are scanned, so an oversized link costs no more
    // than this comparison.
    if (link.size() > MaxDeepLinkLength) {
        VoDebug::WarnProd("Deep link refused: longer than {0} characters.", static_cast<int>(MaxDeepLinkLength));
        return std::nullopt;
    }
    for (char c : link) {
        if (!IsLinkCharacter(c)) {
            VoDebug::WarnProd("Deep link refused: it holds a character outside [A-Za-z0-9_-/].");
            return std::nullopt;
        }
    }
    std::vector<std::string_view> parts;
    // Splits at slashes and drops empty parts: promos//spring/ gives promos and spring. The last
    // part ends at the link's size, which puts start one past it and ends the loop, also when the
    // link ends in a slash.
    for (std::size_t start = 0; start <= link.size();) {
        const std::size_t end = std::min(link.find('/', start), link.size());
        if (end > start) parts.push_back(link.substr(start, end - start));
        start = end + 1;
    }
    // Two parts are needed and later ones are ignored: navigation/news/today opens news. A link
    // made only of slashes has no parts and is refused here.
    if (parts.size() < 2) {
        VoDebug::WarnProd("Deep link refused: fewer than two parts.");
        return std::nullopt;
    }
    KoDeepLink parsed;
    if (parts[0] == "promos") {
        parsed.LinkKind = KoDeepLink::Kind::Promo;
    } else if (parts[0] == "navigation") {
        parsed.LinkKind = KoDeepLink::Kind::Navigation;
    } else {
        VoDebug::WarnProd("Deep link refused: unknown kind {0}.", std::string(parts[0]));
        return std::nullopt;
    }
    parsed.Target = std::string(parts[1]);
    return parsed;
}

std::vector<std::shared_ptr<VoState>> KoStateMainMap::PromoDialogs(const std::string& key,
                                                                   std::vector<std::any>& data) {
    std::vector<std::shared_ptr<VoState>> dialogs;
    KoPlayerData* player = KoPlayerManager::Data();
    auto config = KoGameConfig::Instance();
    if (player == nullptr || config == nullptr) return dialogs;
    // Asked before any config is read, so a key claimed earlier yields no dialogs, whatever the
    // configs hold now.
    if (player->GetRewardStatus(PromoClaimKey(key))) {
        VoDebug::WarnProd("Deep link refused: promo {0} was granted before.", key);
        return dialogs;
    }
    std::vector<std::shared_ptr<KoConfigPromoURI>> matching;
    for (int i = 0; i < config->PromoURIs->Count(); ++i) {
        auto* asset = config->PromoURIs->Item(i);
        // A file of another type under the GUID is no promo: the others are still granted.
        std::shared_ptr<KoConfigPromoURI> promo = asset ? KoValueOrNone(*asset) : nullptr;
        if (!VoAssert::IsNotNull(promo.get(), "A promo link config is missing.")) continue;
        if (promo->GetItemKey() != key) continue;
        for (int r = 0; r < promo->Rewards().Count(); ++r) {
            const KoConsumable* reward = promo->Rewards().Item(r);
            // One boost that is not allowed refuses the whole key. The return comes before any
            // dialog is made and before the claim is written, so nothing is granted and the key
            // stays unclaimed.
            if (reward && KoIsStartBoostType(reward->Type()) && !config->IsBoostLegal(reward->Type())) {
                VoDebug::WarnProd("Deep link refused: promo {0} grants a boost the game does not allow.", key);
                return {};
            }
        }
        // Configs are only collected in this loop. Dialogs are made after all rewards have passed,
        // so a later config with a refused boost cannot leave half a grant behind.
        matching.push_back(promo);
    }
    IKoMapHubNeighbours* hub = KoMetaServices::Hub();
    for (const auto& promo : matching) {
        std::shared_ptr<VoState> dialog = hub ? hub->MakeDialog(KoHubDialog::PromoReward) : nullptr;
        // Skipped before either list grows: the caller pairs dialogs[i] with data[i], so the two
        // must stay the same length.
        if (dialog == nullptr) continue;
        dialogs.push_back(std::move(dialog));
        // The dialog reads the list; the config stays alive with it.
        data.emplace_back(std::shared_ptr<const VoList<KoConsumable>>(promo, &promo->Rewards()));
    }
    // A key that matches no config is not marked as claimed, so its link can still work once a
    // config exists for it.
    if (!matching.empty()) {
        // Granted once per key: a restart or a second open of the link gives nothing.
        player->UpdateRewardStatus(PromoClaimKey(key), true);
        KoFlowNeighbours::Get().SaveCurrentPlayer();
    }
    return dialogs;
}

VoYieldInstruction* KoStateMainMap::NavigationDialog(const std::string& target) {
    if (target == "to_do") return Push(KoHubDialog::Todo);
    if (target == "relics") return Push(KoHubDialog::Todo, ShowRelics());
    if (target == "friends") return Push(KoHubDialog::Todo, ShowFriends());
    if (target == "posts") return Push(KoHubDialog::Todo, ShowPosts());
    if (target == "news") return Push(KoHubDialog::Todo, ShowNews());
    if (target == "login") {
        IKoMapHubNeighbours* hub = KoMetaServices::Hub();
        KoPlayerData* player = KoPlayerManager::Data();
        // Null tells the link loop that there is nothing to open: the player is signed in already,
        // or there is no hub to ask.
        if (hub == nullptr || hub->IsAuthenticated()) return nullptr;
        if (player && player->CanShowAuthOffer()) return Push(KoHubDialog::AuthOffer);
        return Push(KoHubDialog::Options, StartLogin());
    }
    VoDebug::WarnProd("Deep link refused: unknown navigation target {0}.", target);
    return nullptr;
}

VoCoroutineSequence KoStateMainMap::CheckForDeepLink(VoStateRef life) {
    while (true) {
        KoStateMainMap* self = Live(life);
        IKoMapHubNeighbours* hub = KoMetaServices::Hub();
        if (self == nullptr) co_return;
        const std::string link = hub ? hub->CurrentDeepLink() : std::string();
        if (link.empty()) {
            co_yield VoYield::WaitForSeconds(0.5f);
            continue;
        }
        // The link was copied above and is cleared before it is parsed. A refused link goes
        // straight back to the top of the loop without a wait, so leaving it set would repeat the
        // refusal endlessly within one frame. The hub is not null here, because without one the
        // link would be empty.
        hub->ClearDeepLink();
        std::optional<KoDeepLink> parsed = ParseDeepLink(link);
        if (!parsed) continue;
        if (parsed->LinkKind == KoDeepLink::Kind::Promo) {
            std::vector<std::any> data;
            auto dialogs = self->PromoDialogs(parsed->Target, data);
            // The dialogs are pushed one at a time, and the hub is checked after each, since the
            // player may have left the map from inside one. The lists are locals of the coroutine,
            // so they last across the waits.
            for (std::size_t i = 0; i < dialogs.size(); ++i) {
                co_yield VoStateYield::PushState(dialogs[i], data[i]);
                if (Live(life) == nullptr) co_return;
            }
        } else if (VoYieldInstruction* push = self->NavigationDialog(parsed->Target)) {
            co_yield push;
        }
    }
}

// -- music and tutorials --------------------------------------------------------------------------

int KoStateMainMap::GetMusicCue() const {
    IKoMapSound* sound = KoMetaServices::Sound();
    KoPlayerData* player = KoPlayerManager::Data();
    if (sound == nullptr || player == nullptr) return 0;
    const std::optional<std::string> key = sound->CurrentMusicGroupSaveKey();
    // ContainsNumber guards the read, so an entry that is missing or not a number gives cue 0, the
    // same as having no sound service, player or key.
    if (!key || !player->MapMusicCues->ContainsNumber(*key)) return 0;
    return player->MapMusicCues->GetInt(*key);
}

void KoStateMainMap::UpdateMapMusic() {
    IKoMapSound* sound = KoMetaServices::Sound();
    // A running beat loop means music is already under way, so neither the music nor the ambiences
    // are started a second time.
    if (sound == nullptr || sound->IsMusicBeatLoopRunning()) return;
    // During the intro IntroTransition plays its own music, so only the ambiences below are
    // started.
    if (!_showingIntroSequence) sound->PlayMusic(GetMusicCue());
    if (auto* ambience = _cameraView ? dynamic_cast<KoAmbienceControl*>(_cameraView->ambienceControl.get()) : nullptr) {
        ambience->PlayDelayedAmbiences();
        ambience->PlayRandomizedAmbiences();
        ambience->InitializeConditionalAmbiences();
    }
}

VoCoroutineSequence KoStateMainMap::IntroTransition() {
    IKoMapSound* sound = KoMetaServices::Sound();
    if (sound == nullptr) co_return;
    const float length = sound->StartIntroMusic();
    // The wait uses real time, so a changed game speed does not shift the moment at which the
    // dynamic music returns.
    co_yield VoYield::WaitForSecondsUnscaled(length);
    // The service is fetched again, because the pointer from before the wait may no longer be
    // valid.
    if (IKoMapSound* later = KoMetaServices::Sound()) later->ResumeDynamicMusic();
}

VoCoroutineSequence KoStateMainMap::ShowTaskTutorial(VoStateRef life) {
    KoStateMainMap* self = Live(life);
    if (self == nullptr || self->_bottomHud == nullptr) co_return;
    // Set first, because other methods read it: UpdateTutorialUI leaves the arrow alone while it
    // is true, and DoProcessButtonClick answers just the to-do button.
    self->_bottomHud->SetShowingTaskTutorial(true);
    VoYieldInstruction::DisposeChain(self->_bottomHud->HideArrowToPlay());
    // This loop is chained behind TransitionIn, which has just enabled all map input, so the play
    // button and the camera are turned off again here.
    if (IKoViewButton* button = self->_bottomHud->StartPuzzleButton()) button->SetInteractable(false);
    if (self->_cameraView && self->_cameraView->CameraController())
        self->_cameraView->CameraController()->SetEnabled(false);
    if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->FtueStepStart("00_task_tutorial", 1, 0);
    if (auto* animator = self->_bottomHud->TaskTutorialAnimator()) co_yield animator->StartTransitionIn();
}

VoCoroutineSequence KoStateMainMap::HideTaskTutorial(VoStateRef life) {
    KoStateMainMap* self = Live(life);
    if (self == nullptr || self->_bottomHud == nullptr) co_return;
    // Undoes the flag and the play button, but leaves the camera off: the to-do dialog opens next,
    // and GeneralResume enables the camera when that closes.
    self->_bottomHud->SetShowingTaskTutorial(false);
    if (IKoViewButton* button = self->_bottomHud->StartPuzzleButton()) button->SetInteractable(true);
    if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->FtueStepComplete();
    if (auto* animator = self->_bottomHud->TaskTutorialAnimator()) co_yield animator->StartTransitionOut();
}

void KoStateMainMap::UpdateTutorialUI() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (_bottomHud == nullptr || player == nullptr || _showingIntroSequence || _bottomHud->ShowingTaskTutorial())
        return;
    // The arrow is for beginners, with at most one puzzle and one task completed; two of either
    // and it is not requested. A missing task manager counts as having no completed tasks.
    if (player->PuzzlesCompleted->Value() <= 1 && (_taskManager == nullptr || _taskManager->NumCompletedTasks() <= 1)) {
        VoYieldInstruction::DisposeChain(_bottomHud->ShowArrowToPlay());
    }
}
