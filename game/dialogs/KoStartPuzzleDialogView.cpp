/*
 * Fills the boost slots of the start-puzzle dialog from the game config and the player record.
 * Waking registers the slot buttons, checks the scene references and puts an icon under the spot
 * of each configured slot; after that SetBoostValue shows a boost as locked, empty or counted. The
 * view stores no slot-to-boost mapping: both steps ask KoConfiguredBoost at each call, so icons
 * and counts follow the same config list. Without a loadable config, slots get no icon and counts
 * are ignored, but the view still wakes.
 */
#include "game/dialogs/KoStartPuzzleDialogView.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"

namespace {

std::shared_ptr<IVoTextKeySuggestion> ItemKey(const std::string& key) {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetItemKey(key);
    return suggestion;
}

// A shared pointer can outlive the scene's destruction of its object, so a non-null pointer alone
// does not mean the object can still be used.
void SetActive(const std::shared_ptr<platform::SceneObject>& object, bool active) {
    if (object && !object->IsDestroyed()) object->SetActive(active);
}

}  // namespace

std::shared_ptr<KoGameConfig> KoGameConfigIfLoaded() {
    // A failed load becomes a null result here, so callers test the pointer instead of catching.
    // Nothing is cached: each call asks again and logs again on failure.
    try {
        return KoGameConfig::Instance();
    } catch (const std::exception& error) {
        VoDebug::LogError("No game config for the boost slots: {0}", error.what());
        return nullptr;
    }
}

std::optional<ConsumableType> KoConfiguredBoost(int slotIndex) {
    std::shared_ptr<KoGameConfig> config = KoGameConfigIfLoaded();
    // The list is tested before Count() is asked. The upper bound is the config's list, not the
    // view's three slots: with two entries, index 2 gives none.
    if (!config || config->Boosts->IsNullOrUndefined() || slotIndex < 0 || slotIndex >= config->Boosts->Count())
        return std::nullopt;
    const VoStringBackedEnum<ConsumableType>* entry = config->Boosts->Item(slotIndex);
    if (entry == nullptr || entry->IsNullOrUndefined()) return std::nullopt;
    return entry->Value();
}

std::optional<int> KoBoostUnlockLevel(ConsumableType type) {
    std::shared_ptr<KoGameConfig> config = KoGameConfigIfLoaded();
    if (!config) return std::nullopt;
    // A further start boost needs a case here as well as in TemplateFor and
    // TutorializationAnimator. Without one here it has no unlock level, and SetBoostValue shows it
    // locked outside test levels.
    switch (type) {
        case ConsumableType::StartBurst: return config->StartBurstUnlockLevel->Value();
        case ConsumableType::StartSuperwild: return config->StartSuperwildUnlockLevel->Value();
        case ConsumableType::StartRockets: return config->StartRocketsUnlockLevel->Value();
        case ConsumableType::StartBomb: return config->StartBombUnlockLevel->Value();
        case ConsumableType::DoubleLaser: return config->DoubleLaserUnlockLevel->Value();
        default: return std::nullopt;
    }
}

VoDisplayTextInfoList KoLevelNumberTextChoices::GetDisplayTextInfo() {
    VoDisplayTextInfoList infos;
    // The pairs hold pointers, so the texts themselves are not copied. A text that yields no info
    // is left out, so the list can be shorter than two.
    for (auto [text, key] : {std::pair{&StandardLevel, "Standard"}, std::pair{&HardLevel, "Hard"}})
        if (auto info = CreateDisplayTextInfo(*text, ItemKey(key))) infos.push_back(std::move(info));
    return infos;
}

// The last three members read from _parts because the parameter has already been moved from. This
// needs _parts to stay declared before them in the class, since members are initialized in
// declaration order.
KoStartPuzzleDialogView::KoStartPuzzleDialogView(References references, Parts parts)
    : KoTwoButtonDialogView(std::move(references)),
      _parts(std::move(parts)),
      _levelNumberText(_parts.LevelNumberText),
      _hardLevelNumberText(_parts.HardLevelNumberText),
      _levelNumberTextChoices(_parts.LevelNumberTextChoices) {}

// The pointer leads into the view's own _parts, so it must not be kept longer than the view.
const KoStartPuzzleDialogView::Slot* KoStartPuzzleDialogView::SlotAt(int index) const noexcept {
    if (index < 0 || index >= static_cast<int>(_parts.Slots.size())) return nullptr;
    return &_parts.Slots[static_cast<size_t>(index)];
}

// Callers get null for a destroyed button too, so one null test is enough for them. The raw
// pointer does not keep the button alive.
IVoButton* KoStartPuzzleDialogView::BoostButton(int index) const noexcept {
    const Slot* slot = SlotAt(index);
    return slot != nullptr && slot->Button && !slot->Button->IsDestroyed() ? slot->Button.get() : nullptr;
}

IVoButton* KoStartPuzzleDialogView::BoostLockedButton(int index) const noexcept {
    const Slot* slot = SlotAt(index);
    return slot != nullptr && slot->LockedButton && !slot->LockedButton->IsDestroyed() ? slot->LockedButton.get()
                                                                                       : nullptr;
}

IKoInOutAnimator* KoStartPuzzleDialogView::PointOutBoostAnimator(int index) const noexcept {
    if (index < 0 || index >= static_cast<int>(_parts.PointOutBoostAnimators.size())) return nullptr;
    return _parts.PointOutBoostAnimators[static_cast<size_t>(index)].get();
}

IKoInOutAnimator* KoStartPuzzleDialogView::TutorializationAnimator(ConsumableType type) const noexcept {
    switch (type) {
        case ConsumableType::StartBurst: return _parts.StartBurstTutorializationAnimator.get();
        case ConsumableType::StartSuperwild: return _parts.StartSuperwildTutorializationAnimator.get();
        case ConsumableType::StartRockets: return _parts.StartRocketsTutorializationAnimator.get();
        case ConsumableType::StartBomb: return _parts.StartBombTutorializationAnimator.get();
        case ConsumableType::DoubleLaser: return _parts.DoubleLaserTutorializationAnimator.get();
        default: return nullptr;
    }
}

void KoStartPuzzleDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    // Toggles first, then the locked buttons: their clicks reach the dialog state.
    for (const Slot& slot : _parts.Slots)
        if (slot.Button) RegisterButton(slot.Button);
    for (const Slot& slot : _parts.Slots)
        if (slot.LockedButton) RegisterButton(slot.LockedButton);

    // Taking const void* lets one lambda check references of unrelated types. Only null is caught;
    // a destroyed object still has a non-null pointer.
    auto check = [this](const void* reference) {
        VoAssert::IsNotNull(reference, "Expected object to not be null.", {}, {}, {}, this);
    };
    check(_parts.HardModeAnimator.get());
    check(_parts.DoubleCoinsIcon.get());
    for (const Slot& slot : _parts.Slots) check(slot.LockedIcon.get());
    for (const auto& pointOut : _parts.PointOutBoostAnimators) check(pointOut.get());
    for (const Slot& slot : _parts.Slots) check(slot.IconSpot.get());
    check(_parts.StartBurstTemplate.get());
    check(_parts.StartBombTemplate.get());
    check(_parts.StartRocketsTemplate.get());
    check(_parts.StartSuperwildTemplate.get());
    check(_parts.DoubleLaserTemplate.get());
    check(_parts.StartBurstTutorializationAnimator.get());
    check(_parts.StartSuperwildTutorializationAnimator.get());
    check(_parts.StartBombTutorializationAnimator.get());
    check(_parts.StartRocketsTutorializationAnimator.get());
    check(_parts.DoubleLaserTutorializationAnimator.get());
    check(_parts.ShowingRetryLifeLossAnimator.get());
    check(_parts.AltCanvasContainer.get());
    check(_parts.NewBoostPanel.get());
    for (const Slot& slot : _parts.Slots) check(slot.RecTag.get());

    // Runs after the checks, so a missing template or icon spot has been reported before its slot
    // is skipped.
    InitializeBoosts();
}

// Unlike the other switches on the type, this one has no null answer for an unlisted type: it
// falls back to the DoubleLaser template.
platform::SceneObject* KoStartPuzzleDialogView::TemplateFor(ConsumableType type) const noexcept {
    switch (type) {
        case ConsumableType::StartBurst: return _parts.StartBurstTemplate.get();
        case ConsumableType::StartSuperwild: return _parts.StartSuperwildTemplate.get();
        case ConsumableType::StartRockets: return _parts.StartRocketsTemplate.get();
        case ConsumableType::StartBomb: return _parts.StartBombTemplate.get();
        default: return _parts.DoubleLaserTemplate.get();
    }
}

// Meant to run once per view: a further call would add a second icon under each spot, as earlier
// ones are not removed.
void KoStartPuzzleDialogView::InitializeBoosts() {
    for (int i = 0; i < static_cast<int>(_parts.Slots.size()); ++i) {
        const Slot& slot = _parts.Slots[static_cast<size_t>(i)];
        std::optional<ConsumableType> type = KoConfiguredBoost(i);
        // The fallback type only gives TemplateFor an argument; a slot without a configured boost
        // is skipped below and never shows the laser icon.
        platform::SceneObject* iconTemplate = TemplateFor(type.value_or(ConsumableType::DoubleLaser));
        // Reported when the view woke.
        if (!type || iconTemplate == nullptr || !slot.IconSpot || slot.IconSpot->IsDestroyed()) continue;
        // Caught per slot, so one failed icon does not stop the others. The log counts slots from
        // 1: index 0 is reported as slot 1.
        try {
            platform::Instantiate(*iconTemplate, slot.IconSpot.get());
        } catch (const std::exception& error) {
            VoDebug::LogError("The boost icon of slot {0} cannot be made: {1}", i + 1, error.what(), {}, this);
        }
    }
}

void KoStartPuzzleDialogView::SetBoostValue(ConsumableType boostType, int newValue, bool isTestLevel) {
    int index = -1;
    // The loop ends at the first match, so with StartBomb in slots 0 and 2 only slot 0 is updated.
    // An unconfigured slot compares unequal to every type.
    for (int i = 0; i < static_cast<int>(_parts.Slots.size()) && index < 0; ++i)
        if (KoConfiguredBoost(i) == boostType) index = i;
    if (index < 0) return;
    const Slot& slot = _parts.Slots[static_cast<size_t>(index)];

    // Stays false when the unlock level or the player record is unavailable, so a slot in doubt
    // shows locked. The comparison includes the level itself: with unlock level 12, a player at 11
    // sees the lock and at 12 the boost.
    bool unlocked = false;
    if (std::optional<int> unlockLevel = KoBoostUnlockLevel(boostType)) {
        const KoPlayerData* player = KoPlayerManager::Data();
        unlocked = player != nullptr && player->GetCurrentLevel() >= *unlockLevel;
    }
    // The locked look swaps the toggle for the lock icon and enables the locked button so its
    // click can reach the dialog. It returns before the count is touched, so newValue has no
    // effect here.
    if (!unlocked && !isTestLevel) {
        if (slot.Button && !slot.Button->IsDestroyed()) {
            if (platform::SceneObject* toggleObject = slot.Button->GetSceneObject()) toggleObject->SetActive(false);
        }
        SetActive(slot.LockedIcon, true);
        if (slot.LockedButton && !slot.LockedButton->IsDestroyed()) slot.LockedButton->SetInteractable(true);
        return;
    }
    // Bubble and plus icon exclude each other: 3 shows the bubble with "3", while 0 or less shows
    // the plus and empties the label.
    SetActive(slot.CountBubble, newValue > 0);
    SetActive(slot.PlusIcon, newValue < 1);
    if (slot.CountLabel && !slot.CountLabel->IsDestroyed())
        slot.CountLabel->SetText(newValue > 0 ? std::to_string(newValue) : std::string());
}

// False leaves the label as it is; it does not restore an earlier text. The label is looked up
// under the action button, and if any step finds nothing the text stays unchanged.
void KoStartPuzzleDialogView::SetIsRetry(bool isRetry) {
    if (!isRetry) return;
    IVoButton* action = ActionButton();
    platform::SceneObject* object = action != nullptr ? action->GetButtonSceneObject() : nullptr;
    if (object == nullptr) return;
    if (auto label = object->GetComponentInChildren<VoUIText>(true)) label->SetText(RetryText);
}
