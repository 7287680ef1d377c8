/*
 * Keeps the promotional buttons on the map in step with the config. DoAwake starts a loop that
 * calls RefreshButtons, which asks each record whether it is active, then makes, updates or
 * removes its button. The _shown list ties placement ids to timer views and is what refreshes,
 * controller changes and tap checks all work from. Each button object is named after its placement
 * id; IsPlacementButton finds a tapped button by that name and counts the tap in the player data,
 * which IsActive reads on a later refresh.
 */
#include "game/meta/KoPlacementButtonTimersUpdater.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigPlacementButtons.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoPlacementButton.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

// Null without a game config or when its placement reference is null. RefreshButtons then returns
// early and leaves the buttons already shown as they are.
std::shared_ptr<KoConfigPlacementButtons> PlacementConfig() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config || config->PlacementButtons->IsNullReference()) return nullptr;
    return KoValueOrNone(*config->PlacementButtons);
}

}  // namespace

// Tries the two view interfaces first and falls through when one does not apply or has no object,
// so the result may still be null if the last call gives none.
platform::SceneObject* KoPlacementButtonTimersUpdater::ButtonObjectOf(const IVoButton& button) {
    if (const auto* viewButton = dynamic_cast<const IKoButton*>(&button)) {
        if (platform::SceneObject* object = viewButton->ButtonObject()) return object;
    }
    if (const auto* hudButton = dynamic_cast<const IKoViewButton*>(&button)) {
        if (platform::SceneObject* object = hudButton->ButtonObject()) return object;
    }
    return button.GetButtonSceneObject();
}

void KoPlacementButtonTimersUpdater::DoAwake() {
    VoAssert::IsNotNull(LeftDynamicButtonContainer.get(), "LeftDynamicButtonContainer is not set.");
    VoAssert::IsNotNull(RightDynamicButtonContainer.get(), "RightDynamicButtonContainer is not set.");
    VoAssert::IsNotNull(LeftButtonTemplate.get(), "LeftButtonTemplate is not set.");
    VoAssert::IsNotNull(RightButtonTemplate.get(), "RightButtonTemplate is not set.");
    VoAssert::IsNotNull(TextChoices.get(), "TextChoices is not set.");
    // The coroutine holds only a weak reference, so the loop does not keep this component alive.
    // The handle is kept so that OnDestroy can stop the loop.
    _loop = StartLoop(VoCoroutine([self = WeakSelf<KoPlacementButtonTimersUpdater>()] {
                          return UpdatePlacementButtonTimers(self);
                      }),
                      LoopName)
                .CreateHandle();
}

void KoPlacementButtonTimersUpdater::OnDestroy() {
    if (_loop != nullptr) _loop->Dispose();
    _loop = nullptr;
}

VoCoroutineSequence KoPlacementButtonTimersUpdater::UpdatePlacementButtonTimers(
    std::weak_ptr<KoPlacementButtonTimersUpdater> self) {
    while (true) {
        // The locked pointer lives only inside this if statement and is released before the wait
        // below, so the updater is not kept alive between refreshes. The first refresh runs before
        // any wait.
        if (auto updater = VoLockLive(self)) {
            updater->RefreshButtons();
        } else {
            co_yield VoYield::Stop();
        }
        // Unscaled time keeps the countdowns moving while the game's time scale is 0.
        co_yield VoYield::WaitForSecondsUnscaled(RefreshSeconds);
    }
}

void KoPlacementButtonTimersUpdater::RefreshButtons() {
    std::shared_ptr<KoConfigPlacementButtons> config = PlacementConfig();
    if (!config) return;
    VoOrderedSet<KoPlacementButton>& records = *config->CurrentPlacementButtons;
    for (int i = 0; i < records.Count(); ++i) {
        const KoPlacementButton* record = records.Item(i);
        if (record == nullptr) continue;
        const std::string id = record->GetItemKey();
        if (record->IsActive()) {
            KoEventTimerView* timer = Find(id);
            // Show returns null when it cannot make the button. Nothing is then listed in _shown,
            // so the next refresh tries again.
            if (timer == nullptr) timer = Show(*record);
            if (timer != nullptr && timer->TimeRemaining && TextChoices) {
                timer->TimeRemaining->SetText(TextChoices->GetTimeRemainingDisplay(record->EndTimeUtc()));
            }
        } else if (Find(id) != nullptr) {
            Hide(id);
        }
    }
}

// The returned pointer is owned by _shown and should not be kept past a Hide of the same id.
KoEventTimerView* KoPlacementButtonTimersUpdater::Find(const std::string& placementId) const {
    for (const auto& [id, timer] : _shown) {
        if (id == placementId) return timer.get();
    }
    return nullptr;
}

KoEventTimerView* KoPlacementButtonTimersUpdater::Show(const KoPlacementButton& record) {
    // Any location other than MapScreenRight uses the left template and container.
    const bool right = record.Location->Value() == KoPlacementButton::ButtonLocation::MapScreenRight;
    const std::shared_ptr<platform::SceneObject>& buttonTemplate = right ? RightButtonTemplate : LeftButtonTemplate;
    const std::shared_ptr<platform::SceneObject>& container =
        right ? RightDynamicButtonContainer : LeftDynamicButtonContainer;
    if (!buttonTemplate || !container) return nullptr;

    std::shared_ptr<platform::SceneObject> object = platform::Instantiate(*buttonTemplate, container.get());
    if (!object) return nullptr;
    // The newest button becomes the first child of its container, ahead of those made earlier.
    object->SetAsFirstSibling();
    std::shared_ptr<KoEventTimerView> timer = object->GetComponent<KoEventTimerView>();
    if (!timer) {
        VoAssert::IsTrue(false, "The placement button template carries no KoEventTimerView.");
        // The clone has not been listed in _shown, so Hide could never remove it. Without this,
        // every refresh would leave another one behind.
        platform::Destroy(object.get());
        return nullptr;
    }
    const std::string id = record.GetItemKey();
    _shown.emplace_back(id, timer);
    if (timer->Button) {
        // IsPlacementButton looks the button up by this name, so renaming the object would stop
        // its taps from being recognised.
        if (platform::SceneObject* buttonObject = timer->Button->ButtonObject()) buttonObject->SetName(id);
        VoAssert::IsNotNull(MainHud.get(), "MainHud is not set.");
        if (MainHud) MainHud->RegisterButton(timer->Button);
        // Uses the controller stored by the last SetController; a later call there rewires the
        // buttons already shown.
        timer->Button->SetInputManager(_controller);
    }
    return timer.get();
}

void KoPlacementButtonTimersUpdater::Hide(const std::string& placementId) {
    auto at = std::find_if(_shown.begin(), _shown.end(),
                           [&placementId](const auto& entry) { return entry.first == placementId; });
    if (at == _shown.end()) return;
    // This copy keeps the view alive after its entry is erased, as it is still needed to
    // deregister the button and destroy the object.
    std::shared_ptr<KoEventTimerView> timer = at->second;
    _shown.erase(at);
    if (timer->Button && MainHud) MainHud->DeregisterButton(timer->Button);
    if (platform::SceneObject* object = timer->GetSceneObject()) platform::Destroy(object);
}

// The state is stored for buttons made later and also passed to those already shown.
void KoPlacementButtonTimersUpdater::SetController(const VoStateRef& state) {
    _controller = state;
    for (const auto& [id, timer] : _shown) {
        if (timer->Button) timer->Button->SetInputManager(state);
    }
}

// A match also adds one to the player's tap count, so call this once per tap and not as a plain
// query. Without a player record it still returns true but counts nothing.
bool KoPlacementButtonTimersUpdater::IsPlacementButton(const IVoButton* button) {
    if (button == nullptr) return false;
    platform::SceneObject* object = ButtonObjectOf(*button);
    if (object == nullptr) return false;
    const std::string key = object->GetName();
    if (Find(key) == nullptr) return false;
    if (KoPlayerData* player = KoPlayerManager::Data()) {
        VoDictionary<VoInt>& taps = *player->PlacementButtonTaps;
        if (taps.IsUndefined() || !taps.ContainsKey(key)) {
            // The first tap creates the entry with the value 1, marked as an unsaved change.
            taps.Add(key, std::make_shared<VoInt>(1), VoValueSource::UnsavedChanges, true);
        } else {
            VoInt& count = taps.Item(key);
            // The count stops at the largest int32_t, since adding one more would overflow.
            if (count.Value() < std::numeric_limits<int32_t>::max()) count.SetValue(count.Value() + 1);
        }
    }
    return true;
}
