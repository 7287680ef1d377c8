/*
 * Runs the dialog in which the player sees the next level's goal, arms boosts and either starts
 * the level or goes back. DoStart notes who opened the dialog and which boost tutorials are due;
 * activating the view test-loads the level and records in _levelProblem anything that must block
 * play. Clicks change the armed boosts in the player data, push the buying or locked dialog, or
 * close this one. A press on play closes input and runs a loop that animates the armed boosts
 * before the dialog closes. The loops hold a state reference and look the dialog up again after a
 * wait, because it may have ended meanwhile.
 */
#include "game/dialogs/KoStartPuzzleDialog.h"

#include <algorithm>
#include <cctype>

#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameConfigContentCheck.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoStateMainMap.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace {

// Used to refresh the shown counts, so it lists start boosts whether or not a slot is configured
// for them.
constexpr ConsumableType kStartBoosts[] = {ConsumableType::StartBurst, ConsumableType::StartSuperwild,
                                           ConsumableType::DoubleLaser, ConsumableType::StartBomb,
                                           ConsumableType::StartRockets};

// Slots are counted from 0 in loops and arrays; only the tutorial queries ShowingBoostTutorial and
// ReadyForBoostTutorial count from 1.
constexpr int kSlots = 3;

// Started transitions that nobody waits for.
void Drop(VoYieldInstruction* instruction) { VoYieldInstruction::DisposeChain(instruction); }

// Runs the waits together: the chain ends when the last has ended.
VoYieldInstruction* Together(const std::vector<VoYieldInstruction*>& waits) {
    VoYieldInstruction* chain = nullptr;
    for (VoYieldInstruction* wait : waits) {
        // Null entries are skipped, so callers can list the transition of a HUD that is not there
        // as nullptr.
        if (wait == nullptr) continue;
        chain = chain == nullptr ? wait : VoChainInstructions(chain, wait);
    }
    // With nothing to wait for the result is an immediate continue, so callers get a usable
    // instruction and not null.
    return chain != nullptr ? chain : VoYield::ContinueImmediately().Get();
}

template <class T>
std::shared_ptr<T> LiveView(const std::weak_ptr<T>& view) {
    // A weak pointer can still lock while the view has been destroyed in the scene, so both are
    // tested.
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

template <class T>
std::weak_ptr<T> SceneViewIfAny() {
    // Asked first so that a scene without such a view gives an empty pointer and FindSceneView is
    // not called.
    if (!VoSceneManager::HasSceneView<T>()) return {};
    return VoSceneManager::FindSceneView<T>();
}

std::string Trimmed(std::string text) {
    // The unsigned char parameter matters: std::isspace is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // Searching backwards, base() is the position just after the last non-blank character, so "
    // tile " ends as "tile". Text of blanks alone is already empty here and stays so.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

KoStateStartPuzzleDialog::KoStateStartPuzzleDialog()
    : KoStateStartPuzzleDialog(KoDialogSceneOf(&KoDialogScenes::StartPuzzleDialog, "StartPuzzleDialog")) {}

KoStateStartPuzzleDialog::KoStateStartPuzzleDialog(std::shared_ptr<VoScene> scene)
    : KoTwoButtonDialogState(Name, std::move(scene)) {}

// Narrower than kStartBoosts: StartBurst and DoubleLaser give false, so RecommendedBoost ignores a
// level override that names one of them.
bool KoStateStartPuzzleDialog::isAStartBoost(ConsumableType ct) noexcept {
    return ct == ConsumableType::StartSuperwild || ct == ConsumableType::StartRockets ||
           ct == ConsumableType::StartBomb;
}

// Names are compared trimmed and in lower case. "normal" counts anywhere in a name, while the
// listed goals must match whole: " Tile" matches, "tiles" does not. An empty list gives false.
bool KoStateStartPuzzleDialog::goalsUseColors(const std::vector<std::string>& names) {
    static constexpr const char* kColourGoals[] = {"ring", "relic", "goldenfrog", "chalice", "totem", "tile"};
    std::vector<std::string> lowered;
    lowered.reserve(names.size());
    for (const std::string& name : names) lowered.push_back(Lowered(Trimmed(name)));
    for (const std::string& name : lowered)
        if (name.find("normal") != std::string::npos) return true;
    for (const std::string& name : lowered)
        for (const char* goal : kColourGoals)
            if (name == goal) return true;
    return false;
}

// ReadyForBoostTutorial reads the flag under this key and PostTransitionIn sets it, so both must
// take the key from here. Types without a tutorial give nullptr.
const char* KoStateStartPuzzleDialog::TutorialFlagKey(ConsumableType type) noexcept {
    switch (type) {
        case ConsumableType::StartBurst: return "BoostTutorial_StartBurst";
        case ConsumableType::StartSuperwild: return "BoostTutorial_StartSuperwild";
        case ConsumableType::StartRockets: return "BoostTutorial_StartRockets";
        case ConsumableType::StartBomb: return "BoostTutorial_StartBomb";
        case ConsumableType::DoubleLaser: return "BoostTutorial_DoubleLaser";
        default: return nullptr;
    }
}

bool KoStateStartPuzzleDialog::ShowingBoostTutorial(int tutIndex) const noexcept {
    // tutIndex counts from 1 and the array from 0. The range test comes first, so an index such as
    // 0 or 4 gives false without touching the array.
    return tutIndex >= 1 && tutIndex <= kSlots && _showingBoostTutorial[static_cast<size_t>(tutIndex - 1)];
}

bool KoStateStartPuzzleDialog::AnyTutorialShowing() const noexcept {
    return std::any_of(_showingBoostTutorial.begin(), _showingBoostTutorial.end(), [](bool on) { return on; });
}

// A tutorial is due only on the exact level that unlocks the boost: with an unlock level of 8 it
// can show at 8 but no longer at 9. The player must also own at least one, since the tutorial asks
// for a tap that arms it.
bool KoStateStartPuzzleDialog::ReadyForBoostTutorial(int tutIndex) const {
    std::optional<ConsumableType> type = KoConfiguredBoost(tutIndex - 1);
    // Tested before the key is looked up, because TutorialFlagKey has no key for other types.
    if (!type || !KoIsStartBoostType(*type)) return false;
    const KoPlayerData* player = KoPlayerManager::Data();
    std::optional<int> unlockLevel = KoBoostUnlockLevel(*type);
    if (player == nullptr || !unlockLevel) return false;
    return !player->MapTutorialFlags->IsCompleted(TutorialFlagKey(*type)) &&
           player->GetCurrentLevel() == *unlockLevel && player->GetPowerupTotal(*type) > 0;
}

VoYieldInstruction* KoStateStartPuzzleDialog::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    if (KoPlayerData* player = KoPlayerManager::Data()) player->ClearTappedBoosts();
    // The opener may pass either a KoDialogOpenerTokens token or the map state's own object; both
    // forms are accepted. The result decides in StartCustomInTransitions which HUDs leave.
    if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::ComingSoonObject) ||
        KoStateMainMap::Is(dataFromPrevState, KoStateMainMap::ComingSoonObject())) {
        _triggeredFromComingSoon = true;
    } else if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::CustomTransitionsObject) ||
               KoStateMainMap::Is(dataFromPrevState, KoStateMainMap::CustomTransitionsObject())) {
        _triggeredFromTask = true;
    }
    // Decided once and remembered. PostTransitionIn marks the tutorial as completed while it is
    // still on screen, so asking ReadyForBoostTutorial again later would give false too early.
    for (int slot = 1; slot <= kSlots; ++slot)
        _showingBoostTutorial[static_cast<size_t>(slot - 1)] = ReadyForBoostTutorial(slot);
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

std::shared_ptr<KoEventProgressView> KoStateStartPuzzleDialog::EventProgressView() const {
    return LiveView(_eventProgressView);
}

// Writes the owned totals, leaving the labels untouched when there is no player data. It runs on
// opening and again after a purchase.
void KoStateStartPuzzleDialog::RefreshBoostCounts(KoStartPuzzleDialogView& view) const {
    const KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    for (ConsumableType type : kStartBoosts) view.SetBoostValue(type, player->GetPowerupTotal(type), false);
}

void KoStateStartPuzzleDialog::ActivateDialogView(KoStartPuzzleDialogView& view) {
    // Kept as weak pointers: the HUDs belong to the scene, and LiveView checks them again at each
    // transition.
    _mainHud = SceneViewIfAny<KoMainHudView>();
    _bottomHud = SceneViewIfAny<KoMapBottomHudView>();
    view.Activate();

    if (VoSceneManager::HasSceneView<KoEventProgressView>()) {
        std::shared_ptr<KoEventProgressView> events = VoSceneManager::FindSceneView<KoEventProgressView>();
        _eventProgressView = events;
        events->Activate();
        events->SetController(Ref());
        if (platform::SceneObject* debugPanel = events->DebugPanel()) debugPanel->SetActive(false);
        for (KoGameEventUtil::KoEventState* state :
             KoGameEventUtil::GetEventsByStatus(KoGameEventUtil::KoEventStatus::InProgress)) {
            KoConfigGameEvent* config = KoGameEventUtil::GetEventConfig(state->Key());
            // Events without a config or with type None have nothing to show and are passed over;
            // the null test must come first.
            if (config == nullptr || config->Type->Value() == KoConfigGameEvent::EventType::None) continue;
            const int progress = state->Progress->Value();
            events->SetEventData(*config, progress, progress, KoEventProgressAnimator::BackgroundType::PuzzleStart,
                                 Ref());
        }
    }

    const KoProgressSpot spot = KoProgressSpot::CurrentMainSequenceSpot();
    // Set before the level is loaded, because the error messages below and in the play click name
    // it.
    _levelNumber = ShownLevelNumber(spot);
    _levelConfig = spot.GetConfigLevel();
    VoAssert::IsNotNull(_levelConfig.get(), "Expected object to not be null.", {}, {}, {}, this);
    // Cleared on each activation so that an earlier finding does not carry over. A value here
    // makes the play button report it instead of starting the level.
    _levelProblem.reset();
    if (_levelConfig == nullptr) {
        _levelProblem = "it has no level config";
    } else if (!KoConfigFileIsPresent(*_levelConfig)) {
        // A file that is not there loads as the defaults of a level: no level to play.
        _levelProblem = _levelConfig->MainPath().GetPath() + ": the file is missing";
    }
    // A file that did not load holds the defaults of a level: never a level to play.
    const VoValue* failed = nullptr;
    if (_levelConfig && !_levelProblem) {
        // A failure of the level config itself is preferred; only without one are the values it
        // holds searched for the first that failed.
        failed = _levelConfig->DecodeException() ? _levelConfig.get()
                                                 : VoConfigLayerLoader::FirstDecodeFailure(*_levelConfig);
    }
    if (failed != nullptr) {
        const VoDecodeError* error = failed->DecodeException();
        std::string excerpt = VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : std::string());
        // Line breaks become spaces so that the problem stays a single line when it is logged.
        std::replace(excerpt.begin(), excerpt.end(), '\n', ' ');
        _levelProblem = _levelConfig->MainPath().GetPath() + ": " + failed->KeyPath() + ": " + excerpt;
    }
    // Stays false when the level cannot be loaded, so the standard level label is used then.
    bool hardLevel = false;
    if (_levelConfig && !_levelProblem) {
        // A throwaway game: the level is loaded only to read its goal, difficulty and playability,
        // and the object goes at the end of this block.
        auto logic = std::make_unique<KoGameLogic>();
        try {
            logic->LoadLevel(spot);
            // A level that counts as won straight after loading has no goal left to reach, so it
            // is recorded as a problem.
            if (logic->IsWon()) {
                _levelProblem = _levelConfig->MainPath().GetPath() + ": " + NoGoalProblem;
            } else if (const char* why = logic->UnplayableReason()) {
                _levelProblem = _levelConfig->MainPath().GetPath() + ": " + why;
            }
            // Done even when a problem was just recorded: the dialog still shows the goal, and
            // only play is blocked.
            if (KoGameEvent* goal = logic->LevelDefinition().GetNamedEvent(logic->GoalEventName)) {
                if (IKoGoalList* goalList = view.GoalList()) goalList->SetGoal(*goal);
            }
            hardLevel = logic->IsHardLevel();
        } catch (const std::exception& error) {
            VoDebug::LogError("{0} cannot show level {1}: {2}", GetName(), _levelNumber, error.what(), this);
            // Replaces a problem noted earlier in the block, since the exception is what stopped
            // the loading. The dialog stays open and can be cancelled.
            _levelProblem = error.what();
        }
    }

    KoLevelNumberTextChoices* choices = view.LevelNumberTextChoices();
    // Taking a pointer to member lets both labels share one lookup; missing choices or a missing
    // translation give an empty format.
    auto format = [choices](const VoDisplayText KoLevelNumberTextChoices::*text) {
        return choices != nullptr ? (choices->*text).LocalizedText().value_or(std::string()) : std::string();
    };
    if (hardLevel) {
        if (VoUIText* label = view.HardLevelNumberText())
            label->SetText(VoStringExtensions::FormatSafe(format(&KoLevelNumberTextChoices::HardLevel), _levelNumber));
        if (platform::SceneObject* coins = view.DoubleCoinsIcon()) coins->SetActive(true);
        if (IKoInOutAnimator* hardMode = view.HardModeAnimator()) Drop(hardMode->StartTransitionIn());
    } else if (VoUIText* label = view.LevelNumberText()) {
        label->SetText(VoStringExtensions::FormatSafe(format(&KoLevelNumberTextChoices::StandardLevel), _levelNumber));
    }

    // No boost is armed when the dialog opens.
    if (KoPlayerData* player = KoPlayerManager::Data()) player->ClearActiveBoosts();
    RefreshBoostCounts(view);
    if (IKoGoalList* goalList = view.GoalList()) goalList->StartAnimatorState(IKoGoalList::AnimatorState::Idle, 0.0f);
}

int KoStateStartPuzzleDialog::ShownLevelNumber(const KoProgressSpot& spot) {
    if (spot.Mode() == KoProgressSpot::GameMode::MainSequence) return spot.LevelNumber();
    // Past the last level there is no spot: the level meant is still the player's next.
    const KoPlayerData* player = KoPlayerManager::Data();
    // Without player data the spot's own number is the last resort.
    return player != nullptr ? player->GetCurrentLevel() : spot.LevelNumber();
}

VoYieldInstruction* KoStateStartPuzzleDialog::StartCustomInTransitions() {
    // Opened from the coming-soon state, the dialog leaves the HUDs as they are.
    if (_triggeredFromComingSoon) return VoYield::ContinueImmediately();
    std::shared_ptr<KoMainHudView> top = LiveView(_mainHud);
    // Opened from a task, only the main HUD is sent out. Without a live main HUD this falls
    // through to the general case, which then moves the bottom HUD alone.
    if (_triggeredFromTask && top) return top->StartOutTransition();
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    return Together({top ? top->StartOutTransition() : nullptr, bottom ? bottom->StartOutTransition() : nullptr});
}

VoYieldInstruction* KoStateStartPuzzleDialog::StartCustomOutTransitions() {
    // The map's HUDs stay hidden for the puzzle.
    if (_startingLevel) return VoYield::ContinueImmediately();
    // The HUDs are looked up afresh, since either may have been destroyed while the dialog was
    // open. How the dialog was opened plays no part here.
    std::shared_ptr<KoMainHudView> top = LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    return Together({top ? top->StartInTransition() : nullptr, bottom ? bottom->StartInTransition() : nullptr});
}

// Puts the due tutorials on screen once the dialog is in, and returns the wait for them. With
// several due, each slot's pointer starts, but the last slot alone decides which panel opens,
// which flag is completed and which pointer is waited for.
VoYieldInstruction* KoStateStartPuzzleDialog::PostTransitionIn() {
    KoStartPuzzleDialogView* view = DialogView();
    if (view == nullptr) return VoYield::ContinueImmediately();
    const bool anyTutorial = AnyTutorialShowing();
    // Set in both directions, so the overlay is also switched off when no tutorial is due.
    if (platform::SceneObject* overlay = view->AltCanvasContainer()) overlay->SetActive(anyTutorial);

    VoYieldInstruction* lastPointOut = nullptr;
    std::optional<ConsumableType> lastType;
    for (int i = 0; i < kSlots; ++i) {
        if (!_showingBoostTutorial[static_cast<size_t>(i)]) continue;
        IVoButton* button = view->BoostButton(i);
        platform::SceneObject* buttonObject = button != nullptr ? button->GetButtonSceneObject() : nullptr;
        if (buttonObject != nullptr && view->NewBoostPanel() != nullptr)
            buttonObject->SetParent(view->NewBoostPanel(), true);
        if (IKoInOutAnimator* pointOut = view->PointOutBoostAnimator(i)) {
            // The pointer of the earlier slot goes on without a waiter; one instruction is kept
            // for the wait below.
            Drop(lastPointOut);
            lastPointOut = pointOut->StartTransitionIn();
        }
        lastType = KoConfiguredBoost(i);
    }

    VoYieldInstruction* wait = nullptr;
    if (anyTutorial && lastType) {
        // Seen from now on.
        if (KoPlayerData* player = KoPlayerManager::Data())
            player->MapTutorialFlags->SetCompleted(TutorialFlagKey(*lastType));
        IKoInOutAnimator* panel = view->TutorializationAnimator(*lastType);
        // Together drops whichever of the two is null, so a slot without a pointer or a type
        // without a panel does not hold up the dialog.
        wait = Together({lastPointOut, panel != nullptr ? panel->StartTransitionIn().Get() : nullptr});
    } else {
        Drop(lastPointOut);
    }

    CheckForBoostRecommendation(RecommendedBoost(*view));
    return wait != nullptr ? wait : VoYield::ContinueImmediately().Get();
}

// The level's own override comes first if isAStartBoost accepts it; otherwise the goals decide.
// Colour goals give StartSuperwild, anything else StartRockets, which is also the result without a
// goal list.
ConsumableType KoStateStartPuzzleDialog::RecommendedBoost(KoStartPuzzleDialogView& view) const {
    if (_levelConfig && !_levelConfig->BoostOverrideSetting->IsNullOrUndefined()) {
        const ConsumableType forced = _levelConfig->BoostOverrideSetting->Value();
        if (isAStartBoost(forced)) return forced;
    }
    std::vector<std::string> names;
    if (IKoGoalList* goalList = view.GoalList()) {
        const int count = goalList->GetNumberOfGoalItems();
        for (int i = 0; i < count; ++i) {
            std::string name = goalList->GetGoalItemPieceViewName(i).value_or(std::string());
            // Keeps the part before the first space, so "Tile Blue" becomes "Tile" and can match a
            // whole goal name. Without a space, find gives npos and substr keeps the full name.
            names.push_back(name.substr(0, name.find(' ')));
        }
    }
    return goalsUseColors(names) ? ConsumableType::StartSuperwild : ConsumableType::StartRockets;
}

// Tags the first slot configured for the given boost. Nothing is tagged while a tutorial is up, so
// the two hints do not compete, nor when no slot holds the boost.
void KoStateStartPuzzleDialog::CheckForBoostRecommendation(ConsumableType ct) {
    std::shared_ptr<KoGameConfig> config = KoGameConfigIfLoaded();
    if (!config || config->DisableRecBooster->Value() || AnyTutorialShowing()) return;
    KoStartPuzzleDialogView* view = DialogView();
    if (view == nullptr) return;
    for (int i = 0; i < kSlots; ++i) {
        if (KoConfiguredBoost(i) != ct) continue;
        IVoButton* locked = view->BoostLockedButton(i);
        platform::SceneObject* lockedObject = locked != nullptr ? locked->GetButtonSceneObject() : nullptr;
        // A visible lock means the boost cannot be used yet, so it gets no tag, and no other slot
        // is tried.
        if (lockedObject != nullptr && lockedObject->GetActiveInHierarchy()) return;
        const KoStartPuzzleDialogView::Slot* slot = view->SlotAt(i);
        if (slot->RecTag && !slot->RecTag->IsDestroyed()) slot->RecTag->SetActive(true);
        return;
    }
}

VoYieldInstruction* KoStateStartPuzzleDialog::DoProcessButtonPointerDown(IVoButton* button) {
    if (std::shared_ptr<KoEventProgressView> events = EventProgressView()) {
        // Must be asked before the preview is hidden, which would make the answer false. The
        // remembered button lets the click that follows tell closing a preview from opening one.
        if (events->IsRewardPreviewShowing(button)) _closedEventRewardPreviewButton = button;
        events->HideRewardPreview();
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateStartPuzzleDialog::DoProcessButtonClick(IVoButton* button) {
    // Taken and cleared in one step, so the memory affects this one click only, whichever button
    // it hits.
    const IVoButton* closedPreview = std::exchange(_closedEventRewardPreviewButton, nullptr);
    KoStartPuzzleDialogView* view = DialogView();
    if (view == nullptr || button == nullptr) return KoTwoButtonDialogState::DoProcessButtonClick(button);

    if (button == view->ActionButton()) {
        // Reported, and the dialog carries on: its cancel still leads back.
        if (_levelProblem) {
            VoDebug::LogError("{0}: level {1} cannot be played; {2}", GetName(), _levelNumber, *_levelProblem, this);
            return VoYield::ContinueImmediately();
        }
        // Set before the dialog starts closing, because StartCustomOutTransitions reads it to keep
        // the map's HUDs hidden.
        _startingLevel = true;
        StartPlayButtonPressed();
        return VoYield::ContinueImmediately();
    }
    if (button == view->CancelButton()) return HandleCancelAttempt();

    KoPlayerData* player = KoPlayerManager::Data();
    for (int i = 0; i < kSlots; ++i) {
        if (button != view->BoostButton(i)) continue;
        std::optional<ConsumableType> type = KoConfiguredBoost(i);
        if (!type || player == nullptr) return VoYield::ContinueImmediately();
        // With none owned the toggle is put back to off and the buying dialog is pushed with the
        // type. A purchase comes back through DoResume, which arms the boost and turns the toggle
        // on.
        if (player->GetPowerupTotal(*type) < 1) {
            button->SetIsOn(false);
            if (std::shared_ptr<VoState> buy = KoDialogFactory::MakeBuyPowerupDialog())
                return VoStateYield::PushState(std::move(buy), *type);
            return VoYield::ContinueImmediately();
        }
        // The tap is recorded whichever way the toggle went, while the armed state follows the
        // toggle, so a second tap disarms the boost.
        player->MarkBoostTapped(*type);
        player->EnableBoost(*type, button->GetIsOn());
        if (_showingBoostTutorial[static_cast<size_t>(i)]) {
            // The coroutine captures a state reference and not this, so it can find out by itself
            // whether the dialog still exists when it runs.
            VoStateRef life = Ref();
            return VoYield::WaitForLoop(VoCoroutine([life] { return DismissTutorial(life); }), DismissTutorialLoopName);
        }
        return VoYield::ContinueImmediately();
    }
    for (int i = 0; i < kSlots; ++i) {
        if (button != view->BoostLockedButton(i)) continue;
        if (std::shared_ptr<VoState> locked = KoDialogFactory::MakeBoostLockedDialog())
            return VoStateYield::PushState(std::move(locked));
        return VoYield::ContinueImmediately();
    }

    std::shared_ptr<KoEventProgressView> events = EventProgressView();
    // If the pointer-down of this same press closed this button's preview, it is not opened again;
    // a press on another preview button closes the old one and shows the new.
    if (button != closedPreview && events && events->IsRewardPreviewButton(button)) events->ShowRewardPreview(button);
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateStartPuzzleDialog::DoProcessKeys() {
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return HandleCancelAttempt();
    // Calls VoState directly and so passes over KoTwoButtonDialogState, leaving this method to
    // decide what Escape does.
    return VoState::DoProcessKeys();
}

VoYieldInstruction* KoStateStartPuzzleDialog::DoResume(const std::string& previousStateName,
                                                       const std::any& dataFromPrevState) {
    // The pointer form of any_cast gives null for other data, so returning from a dialog that
    // passes no ConsumableType skips the arming.
    if (const auto* bought = std::any_cast<ConsumableType>(&dataFromPrevState)) {
        KoStartPuzzleDialogView* view = DialogView();
        if (view != nullptr) RefreshBoostCounts(*view);
        if (KoPlayerData* player = KoPlayerManager::Data()) player->EnableBoost(*bought, true);
        // The player data was armed above and the toggle is set to match, so the next tap on it
        // disarms the boost. Without a view the loop does not run.
        for (int i = 0; view != nullptr && i < kSlots; ++i) {
            if (KoConfiguredBoost(i) != *bought) continue;
            if (IVoButton* toggle = view->BoostButton(i)) toggle->SetIsOn(true);
        }
    }
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

// Both exits go through CloseDialog and differ only in the result they hand to it.
VoYieldInstruction* KoStateStartPuzzleDialog::GoPlay() { return CloseDialog(ActionButtonPressed); }

VoYieldInstruction* KoStateStartPuzzleDialog::HandleCancelAttempt() { return CloseDialog(CancelButtonPressed); }

// _startingLevel must already be set, and _levelProblem must have been checked by the caller. The
// closing itself happens at the end of the loop started here.
void KoStateStartPuzzleDialog::StartPlayButtonPressed() {
    // Play is taken: the dialog is on its way to the level and takes no
    // cancel, back key or boost tap while the boosts animate.
    CloseInput();
    VoStateRef life = Ref();
    StartLoop(VoCoroutine([life] { return PlayButtonPressed(life); }), PlayLoopName, true, VoLoopPhase::Update);
}

// Starts the animation of each armed boost, one stage after the other, waits until none is running
// and then closes the dialog towards the level.
VoCoroutineSequence KoStateStartPuzzleDialog::PlayButtonPressed(VoStateRef life) {
    KoStateStartPuzzleDialog* self = Live(life);
    if (self == nullptr) co_return;
    KoAnalytics::Instance()->PuzzleLoadStart();
    KoStartPuzzleDialogView* view = self->DialogView();
    IVoButton* action = view != nullptr ? view->ActionButton() : nullptr;
    VoAssert::IsNotNull(action, "Expected object to not be null.", {}, {}, {}, self);
    // Input is already closed; this also puts the button itself in its non-interactable state.
    if (action != nullptr) action->SetInteractable(false);

    // Remembers which slots were armed at the press, so the wait below looks at those animators
    // alone.
    std::array<bool, kSlots> armed{};
    if (view != nullptr) {
        const KoPlayerData* player = KoPlayerManager::Data();
        float totalDelay = 0.0f;
        for (int i = 0; i < kSlots; ++i) {
            std::optional<ConsumableType> type = KoConfiguredBoost(i);
            if (!type || player == nullptr || !player->IsBoostEnabled(*type)) continue;
            armed[static_cast<size_t>(i)] = true;
            // Only armed slots add to the delay. With a stage delay of 0.2 and slots 0 and 2
            // armed, they start at 0 and 0.2, not at 0 and 0.4.
            if (IKoOneStateAnimator* animator = view->SlotAt(i)->Animator.get())
                Drop(animator->StartAnimation(totalDelay));
            // The loop takes both at its first step, which runs now.
            self->_boostUpdateDelay = totalDelay;
            // These two fields are shared by all the count loops and overwritten for the next
            // slot, so they must be set just before the loop that reads them is started.
            self->_updateType = *type;
            self->StartLoop(VoCoroutine([life] { return DelayedUpdateBurstTotal(life); }), BurstTotalLoopName, true,
                            VoLoopPhase::Update);
            totalDelay += view->AnimationStageDelay();
        }
    }

    for (;;) {
        // The dialog may have ended during the last frame, so the state and its view are fetched
        // again on each pass before anything is read from them.
        if ((self = Live(life)) == nullptr) co_return;
        view = self->DialogView();
        bool finished = true;
        // Without a view nothing is inspected and finished stays true, so a lost view cannot keep
        // the loop waiting.
        for (int i = 0; view != nullptr && i < kSlots; ++i) {
            if (!armed[static_cast<size_t>(i)]) continue;
            IKoOneStateAnimator* animator = view->SlotAt(i)->Animator.get();
            // A slot without an animator counts as finished, and one running animation is enough
            // to wait another frame.
            if (animator != nullptr && animator->IsAnimating()) finished = false;
        }
        if (finished) break;
        co_yield VoYield::Continue();
    }
    co_yield self->GoPlay();
}

VoCoroutineSequence KoStateStartPuzzleDialog::DelayedUpdateBurstTotal(VoStateRef life) {
    KoStateStartPuzzleDialog* self = Live(life);
    if (self == nullptr) co_return;
    // Both values are copied before the first wait, because PlayButtonPressed overwrites the
    // fields for the next armed slot while this loop sleeps. The delay makes the number change
    // when that slot's animation starts.
    const float delay = self->_boostUpdateDelay;
    const ConsumableType type = self->_updateType;
    co_yield VoYield::WaitForSeconds(delay);
    // The old pointer may be stale after the wait, so the dialog is looked up again before use.
    if ((self = Live(life)) == nullptr) co_return;
    // Read after the wait, so the label follows the total held at that moment: an owned total of 4
    // is shown as 3.
    const KoPlayerData* player = KoPlayerManager::Data();
    KoStartPuzzleDialogView* view = self->DialogView();
    // The count after this level's use; the record itself is not changed.
    if (player != nullptr && view != nullptr) view->SetBoostValue(type, player->GetPowerupTotal(type) - 1, false);
}

// Undoes what PostTransitionIn set up for the tutorials. A tap on one tutorial boost dismisses all
// of them, not just the tapped slot's.
VoCoroutineSequence KoStateStartPuzzleDialog::DismissTutorial(VoStateRef life) {
    KoStateStartPuzzleDialog* self = Live(life);
    if (self == nullptr) co_return;
    KoStartPuzzleDialogView* view = self->DialogView();
    std::optional<ConsumableType> lastType;
    for (int i = 0; i < kSlots; ++i) {
        if (!self->_showingBoostTutorial[static_cast<size_t>(i)]) continue;
        // The last slot showing a tutorial wins, as in PostTransitionIn, so the panel closed below
        // is the one opened there.
        lastType = KoConfiguredBoost(i);
        // Cleared at once, so another tap on the boost does not start a second dismissal and
        // AnyTutorialShowing turns false.
        self->_showingBoostTutorial[static_cast<size_t>(i)] = false;
        if (IKoInOutAnimator* pointOut = view != nullptr ? view->PointOutBoostAnimator(i) : nullptr)
            Drop(pointOut->StartTransitionOut());
    }
    if (lastType && view != nullptr) {
        if (IKoInOutAnimator* panel = view->TutorializationAnimator(*lastType)) Drop(panel->StartTransitionOut());
    }
    if (view != nullptr) {
        if (platform::SceneObject* overlay = view->AltCanvasContainer()) overlay->SetActive(false);
    }
    // Keeps the loop alive one frame more, and with it the click that waits for it; the outgoing
    // transitions run on without a waiter.
    co_yield VoYield::WaitForFrames(1);
}
