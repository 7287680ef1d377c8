/*
 * Runs three event dialogs on one pattern: DoStart unpacks the opener's data into fields before
 * calling the base start, and ActivateDialogView later passes those fields to the event view
 * inside the frame. The start dialog also writes the event's status when it stops. The rewards
 * dialog changes the player's data during DoStart, so the view merely shows what was already
 * granted, and opening the reward just animates it.
 */
#include "game/dialogs/KoEventDialogs.h"

#include <exception>
#include <vector>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/meta/KoMapHudViews.h"

namespace {

using KoEventState = KoPlayerData::KoEventState;

// The any must hold exactly a KoEventState*; an empty any, a const pointer or a shared_ptr gives
// null, as does a stored null pointer.
KoEventState* EventStateOf(const std::any& data) {
    const auto* state = std::any_cast<KoEventState*>(&data);
    return state != nullptr ? *state : nullptr;
}

// A view can be destroyed while something still owns its memory, so a successful lock alone does
// not make it usable.
template <class T>
std::shared_ptr<T> LiveView(const std::weak_ptr<T>& view) {
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// Relies on the enum's order: both ends count as boosts, and so does any type placed between
// StartBurst and DoubleLaser.
bool IsBoost(ConsumableType type) {
    const int value = static_cast<int>(type);
    return value >= static_cast<int>(ConsumableType::StartBurst) &&
           value <= static_cast<int>(ConsumableType::DoubleLaser);
}

// A copy of the template under the anchor; nothing (logged) when it cannot be made.
void PlaceUnder(VoTemplateAsset& asset, platform::SceneObject* anchor, const char* what) {
    // A missing anchor or an undefined template is passed over without a log; the log is for
    // templates that throw. Catching here lets the remaining templates still be placed.
    if (anchor == nullptr || asset.IsUndefined()) return;
    try {
        asset.Instantiate(anchor);
    } catch (const std::exception& error) {
        VoDebug::LogError("The event rewards dialog cannot show its {0}: {1}", what, error.what());
    }
}

}  // namespace

// -- start ----------------------------------------------------------------------------------

KoStateEventStartDialog::KoStateEventStartDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::EventStartDialog, "EventStartDialog")) {}

VoYieldInstruction* KoStateEventStartDialog::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    KoEventState* state = EventStateOf(dataFromPrevState);
    VoAssert::IsNotNull(state, "Expected object to not be null.", {}, {}, {}, this);
    if (state != nullptr) {
        // The id is kept instead of the pointer, and DoStop looks the state up again. With no
        // state it stays empty and DoStop changes no status.
        _eventId = state->Key();
        const KoConfigGameEvent* config = KoGameEventUtil::GetEventConfig(_eventId);
        // An event without a config still opens the dialog, with type None.
        _eventType = config != nullptr ? config->Type->Value() : EventType::None;
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateEventStartDialog::ActivateDialogView(KoEventStartDialogFrame& view) {
    view.Activate();
    if (KoEventStartDialogView* content = view.EventView()) {
        content->Activate();
        content->SetEventType(_eventType);
    }
}

void KoStateEventStartDialog::DoStop(const std::string& nextStateName) {
    // Before the base stop saves: the event is under way however the dialog closed.
    if (!_eventId.empty()) {
        KoEventState* state = KoGameEventUtil::GetEventById(_eventId);
        // Just NotStarted moves on, so an event that has any other status by now keeps it.
        if (state != nullptr && state->Status->Value() == KoEventState::KoEventStatus::NotStarted)
            state->Status->SetValue(KoEventState::KoEventStatus::InProgress);
    }
    KoTwoButtonDialogState::DoStop(nextStateName);
}

// -- end ------------------------------------------------------------------------------------

KoStateEventEndDialog::KoStateEventEndDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::EventEndDialog, "EventEndDialog")) {}

VoYieldInstruction* KoStateEventEndDialog::DoStart(const std::string& previousStateName,
                                                   const std::any& dataFromPrevState) {
    KoEventState* state = EventStateOf(dataFromPrevState);
    VoAssert::IsNotNull(state, "Expected object to not be null.", {}, {}, {}, this);
    // Set first, so a missing state or config leaves None and NoProgress for the view.
    _eventType = EventType::None;
    _eventResult = EventProgressResult::NoProgress;
    const KoConfigGameEvent* config = state != nullptr ? KoGameEventUtil::GetEventConfig(state->Key()) : nullptr;
    if (config != nullptr) {
        _eventType = config->Type->Value();
        // The result is worked out once here from the progress and the number of levels; progress
        // made later does not alter what the dialog shows.
        _eventResult = KoEventEndDialogView::ResultFor(state->Progress->Value(), config->NumEventLevels->Value());
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateEventEndDialog::ActivateDialogView(KoEventEndDialogFrame& view) {
    view.Activate();
    if (KoEventEndDialogView* content = view.EventView()) {
        content->Activate();
        content->SetEventData(_eventType, _eventResult);
    }
}

// -- rewards --------------------------------------------------------------------------------

KoStateEventRewardsDialog::KoStateEventRewardsDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::EventRewardsDialog, "EventRewardsDialog")) {}

VoYieldInstruction* KoStateEventRewardsDialog::DoStart(const std::string& previousStateName,
                                                       const std::any& dataFromPrevState) {
    // Each HUD is looked up only if present; an absent one leaves its weak pointer empty and
    // OpenReward skips it.
    if (VoSceneManager::HasSceneView<KoMainHudView>()) _mainHud = VoSceneManager::FindSceneView<KoMainHudView>();
    if (VoSceneManager::HasSceneView<KoMainHudView_Puzzle>())
        _mainHudPuzzle = VoSceneManager::FindSceneView<KoMainHudView_Puzzle>();
    const auto* items = std::any_cast<std::vector<std::any>>(&dataFromPrevState);
    VoAssert::IsTrue(items != nullptr && items->size() == 2, "Expected a pair of reward and character.", {}, {}, {},
                     this);
    if (items != nullptr && items->size() == 2) {
        // Order and exact types count: the reward pointer comes first, the character template
        // second. An element of another type leaves its field null, and the other one is still
        // used.
        if (const auto* reward = std::any_cast<KoConfigGameEvent::KoEventReward*>(&(*items)[0])) _eventReward = *reward;
        if (const auto* npc = std::any_cast<VoTemplateAsset*>(&(*items)[1])) _npcTemplate = *npc;
    }
    // Before the base start's save, which already holds the event progress
    // that opened this dialog: a stop while the view loads keeps both.
    Grant();
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateEventRewardsDialog::ActivateDialogView(KoEventRewardsDialogFrame& view) {
    view.Activate();
    KoEventRewardsDialogView* content = view.EventView();
    // Without an event view nothing is shown, but the rewards were already granted in DoStart.
    if (content == nullptr) return;
    content->Activate();
    // Not one of the view's buttons: its clicks come straight to this state.
    if (content->OpenButton) content->OpenButton->SetInputManager(Ref());
    // Shows what Grant really gave, not the configured list, so skipped items do not appear as
    // prizes.
    for (const auto& [type, quantity] : _granted) content->AddPrize(type, quantity);
    PlaceTemplates(*content);
}

// Adds the reward's items to the player and notes each in _granted. Clearing resets that list
// alone: a second call would pay the player again, so call it once per opening. With no rewards or
// no player data it grants nothing and the list stays empty.
void KoStateEventRewardsDialog::Grant() {
    _granted.clear();
    const bool hasRewards = _eventReward != nullptr && !_eventReward->Rewards->IsUndefined();
    VoAssert::IsTrue(hasRewards, "Expected object to not be null.", {}, {}, {}, this);
    KoPlayerData* player = KoPlayerManager::Data();
    if (!hasRewards || player == nullptr) return;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const VoList<KoConsumable>& rewards = *_eventReward->Rewards;
    for (int i = 0; i < rewards.Count(); ++i) {
        const KoConsumable* reward = rewards.Item(i);
        // A misspelt type in the file is no item at all.
        if (reward == nullptr || !reward->IsKnownType()) continue;
        // Zero passes this check: a quantity of 0 is granted and listed, while -1 is logged and
        // skipped.
        if (reward->Quantity() < 0) {
            // A negative grant would take from the player.
            VoDebug::LogError("Event reward skipped: {0}", reward->GetSummaryString());
            continue;
        }
        const ConsumableType type = reward->Type();
        if (type == ConsumableType::Gold) {
            player->AddGold(reward->Quantity(), GrantLocation, 0, nullptr, nullptr);
        } else {
            // A boost needs a config that calls it legal, so without a config boosts are dropped
            // while gold and other powerups still go through.
            if (IsBoost(type) && !(config && config->IsBoostLegal(type))) continue;
            player->AddPowerups(type, reward->Quantity(), GrantLocation, std::string(), false, nullptr, 0);
        }
        // Reached only by items that were granted. Entries are not merged: two rewards of 50 gold
        // give two prizes of 50. With 100 gold and an illegal boost, the list holds just the gold.
        _granted.emplace_back(type, reward->Quantity());
    }
}

// The character does not depend on the reward, so it is placed even when the reward is missing.
void KoStateEventRewardsDialog::PlaceTemplates(KoEventRewardsDialogView& view) {
    if (_npcTemplate != nullptr) PlaceUnder(*_npcTemplate, view.NPCTemplatePosition.get(), "character");
    if (_eventReward == nullptr) return;
    PlaceUnder(*_eventReward->ClosedTemplate, view.ClosedRewardTemplatePosition.get(), "closed reward");
    PlaceUnder(*_eventReward->OpenTemplate, view.OpenRewardTemplatePosition.get(), "open reward");
}

// The gold was added back in Grant; the HUD counters are told to update here, as the prizes
// animate. The caller must have checked that OpenButton is set. Making it non-interactable is also
// the mark by which DoProcessButtonClick knows a repeated press.
VoYieldInstruction* KoStateEventRewardsDialog::OpenReward(KoEventRewardsDialogView& view) {
    view.OpenButton->SetInteractable(false);
    if (std::shared_ptr<KoMainHudView> hud = LiveView(_mainHud)) hud->UpdateGold();
    if (std::shared_ptr<KoMainHudView_Puzzle> hud = LiveView(_mainHudPuzzle)) hud->UpdateGold();
    return view.AnimatePrizes();
}

VoYieldInstruction* KoStateEventRewardsDialog::DoProcessKeys() {
    // The rewards cannot be dismissed with the back key.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return VoYield::ContinueImmediately();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateEventRewardsDialog::DoProcessButtonClick(IVoButton* button) {
    KoEventRewardsDialogFrame* view = DialogView();
    KoEventRewardsDialogView* content = view != nullptr ? view->EventView() : nullptr;
    if (view != nullptr && button != nullptr) {
        // If the event view or its open button is missing this branch is skipped, and the action
        // button below can still close the dialog.
        if (content != nullptr && content->OpenButton && button == static_cast<IVoButton*>(content->OpenButton.get())) {
            // A second press of a button already made non-interactable animates nothing.
            if (!content->OpenButton->Interactable()) return VoYield::ContinueImmediately();
            return OpenReward(*content);
        }
        // The clicked button itself is passed to CloseDialog.
        if (button == view->ActionButton()) return CloseDialog(button);
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}
