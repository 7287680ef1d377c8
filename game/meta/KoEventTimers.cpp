/*
 * Keeps a list of on-screen timers in step with the events in progress and turns an end time into
 * the text they show. DoAwake starts a coroutine that runs RefreshTimers before its first wait and
 * again after each wait of RefreshSeconds, until OnDestroy disposes the loop or the component is
 * gone. A pass updates the timers it finds, adds the missing ones, then removes those whose event
 * no longer runs. The passes work on _timers, which also tells which event a clicked button
 * belongs to.
 */
#include "game/meta/KoEventTimers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/meta/KoGameEventUtil.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

// A text without a localized value becomes an empty string, so the callers can pass the result
// straight on.
std::string Localized(const VoDisplayText& text) { return text.LocalizedText().value_or(std::string()); }

}  // namespace

// -- KoEventTimerTextChoices ----------------------------------------------------------------

std::string KoEventTimerTextChoices::GetTimeRemainingDisplay(const DateTime& endTimeUtc) const {
    const TimeSpan remaining = endTimeUtc - KoPlayerDataServices::UtcNow();
    // Exactly 24 hours gives 1 day, 24 hours and 1 second rounds up to 2, and 23:59:59 falls
    // through to the hours text as 23, 59, 59.
    if (remaining.TotalHours() >= 24.0) {
        const double days = std::ceil(remaining.TotalDays());
        // Converting a double outside the range of int is undefined behaviour, so a very distant
        // end is capped at the largest int.
        const int wholeDays = days >= static_cast<double>(std::numeric_limits<int>::max())
                                  ? std::numeric_limits<int>::max()
                                  : static_cast<int>(days);
        return VoStringExtensions::FormatSafe(Localized(MultipleDays), wholeDays);
    }
    if (remaining.TotalSeconds() > 0.0) {
        return VoStringExtensions::FormatSafe(Localized(LessThanADay), remaining.Hours(), remaining.Minutes(),
                                              remaining.Seconds());
    }
    return VoStringExtensions::FormatSafe(Localized(LessThanADay), 0, 0, 0);
}

std::vector<KoDisplayTextInfo> KoEventTimerTextChoices::GetDisplayTextInfo() const {
    // The pointers refer to this component's own members, so the list must not outlive it.
    return {{"MultipleDays", &MultipleDays}, {"LessThanADay", &LessThanADay}};
}

// -- KoExtraTurnLabelTextChoices ------------------------------------------------------------

std::string KoExtraTurnLabelTextChoices::LabelFor(int turnsForContinuing) const {
    return Localized(turnsForContinuing == 1 ? SingularFormat : PluralFormat);
}

VoDisplayTextInfoList KoExtraTurnLabelTextChoices::GetDisplayTextInfo() {
    VoDisplayTextInfoList infos;
    for (auto [text, key] : {std::pair{&SingularFormat, "Singular"}, std::pair{&PluralFormat, "Plural"}}) {
        // Each text needs its own suggestion, because the pointer is moved into the call below; a
        // text for which that call returns nothing is left out.
        auto suggestion = std::make_shared<VoTextKeySuggestion>();
        suggestion->SetItemKey(key);
        if (auto info = CreateDisplayTextInfo(*text, std::move(suggestion))) infos.push_back(std::move(info));
    }
    return infos;
}

// -- KoEventTimersUpdater -------------------------------------------------------------------

void KoEventTimersUpdater::DoAwake() {
    VoAssert::IsNotNull(EventTimersContainer.get(), "EventTimersContainer is not set.");
    VoAssert::IsNotNull(EventTimerTemplate.get(), "EventTimerTemplate is not set.");
    VoAssert::IsNotNull(TextChoices.get(), "TextChoices is not set.");
    // The coroutine gets only a weak reference, so the loop does not keep the component alive.
    // UpdateEventTimers takes it by value, which stores it in the coroutine's own frame across the
    // waits.
    _loop =
        StartLoop(VoCoroutine([self = WeakSelf<KoEventTimersUpdater>()] { return UpdateEventTimers(self); }), LoopName)
            .CreateHandle();
}

void KoEventTimersUpdater::OnDestroy() {
    if (_loop != nullptr) _loop->Dispose();
    _loop = nullptr;
}

VoCoroutineSequence KoEventTimersUpdater::UpdateEventTimers(std::weak_ptr<KoEventTimersUpdater> self) {
    while (true) {
        // The locked pointer is released at the end of the if, before the wait, so the component
        // can be destroyed between two passes.
        if (auto updater = VoLockLive(self)) {
            updater->RefreshTimers();
        } else {
            co_yield VoYield::Stop();
        }
        co_yield VoYield::WaitForSecondsUnscaled(RefreshSeconds);
    }
}

// With timers for A and B while B and C are running, B gets new text, C is added at the end and A
// is removed, which leaves B, C.
void KoEventTimersUpdater::RefreshTimers() {
    _toAdd.clear();
    _toRemove.clear();
    const std::vector<KoGameEventUtil::KoEventState*> running =
        KoGameEventUtil::GetEventsByStatus(KoGameEventUtil::KoEventStatus::InProgress);
    for (const KoGameEventUtil::KoEventState* state : running) {
        if (KoEventTimerView* timer = FindTimer(state->Key())) {
            UpdateEventTimerView(state->Key(), *timer);
        } else {
            _toAdd.push_back(state->Key());
        }
    }
    for (const std::string& id : _toAdd) {
        if (std::shared_ptr<KoEventTimerView> timer = AddEventTimerView(id)) UpdateEventTimerView(id, *timer);
    }
    // Ids are copied out first and removed afterwards, because RemoveEventTimerView erases from
    // _timers, which would invalidate both this iteration and an id passed by reference from the
    // erased entry.
    for (const auto& [id, timer] : _timers) {
        const bool stillRunning =
            std::any_of(running.begin(), running.end(), [&key = id](const auto* state) { return state->Key() == key; });
        if (!stillRunning) _toRemove.push_back(id);
    }
    for (const std::string& id : _toRemove) RemoveEventTimerView(id);
}

KoEventTimerView* KoEventTimersUpdater::FindTimer(const std::string& eventId) const {
    for (const auto& [id, timer] : _timers) {
        if (id == eventId) return timer.get();
    }
    return nullptr;
}

// Does not look for an existing timer, so call it only for an id that has none, as RefreshTimers
// does after FindTimer returned null.
std::shared_ptr<KoEventTimerView> KoEventTimersUpdater::AddEventTimerView(const std::string& eventId) {
    KoConfigGameEvent* event = KoGameEventUtil::GetEventConfig(eventId);
    if (event == nullptr || event->Type->Value() == KoConfigGameEvent::EventType::None) return nullptr;
    VoTemplateAsset& character = *event->MapTimerNPCTemplate;
    // Evaluated left to right, so Value() is asked only of a reference that is set and can be
    // loaded.
    if (character.IsNullReference() || !character.CanBeLoaded() || !character.Value()) return nullptr;
    if (!EventTimerTemplate || !EventTimersContainer) return nullptr;

    std::shared_ptr<platform::SceneObject> object =
        platform::Instantiate(*EventTimerTemplate, EventTimersContainer.get());
    std::shared_ptr<KoEventTimerView> timer = object ? object->GetComponent<KoEventTimerView>() : nullptr;
    if (!timer) {
        VoAssert::IsTrue(false, "EventTimerTemplate carries no KoEventTimerView.");
        if (object) platform::Destroy(object.get());
        return nullptr;
    }
    // Stored before the character is placed, so an exception there is logged and the timer stays;
    // later passes find it and refresh only its text.
    _timers.emplace_back(eventId, timer);

    try {
        character.Instantiate(timer->NPCTemplatePosition.get());
    } catch (const std::exception& e) {
        VoDebug::LogError("Event {0}: the timer character could not be placed: {1}", eventId, e.what());
    }

    if (timer->Button) {
        if (platform::SceneObject* buttonObject = timer->Button->ButtonObject()) {
            // The entry is already in _timers, so size() - 1 is its own index: the first timer's
            // button becomes EventTimerButton0.
            buttonObject->SetName(ButtonNamePrefix + std::to_string(_timers.size() - 1));
        }
        VoAssert::IsNotNull(MainHud.get(), "MainHud is not set.");
        if (MainHud) MainHud->RegisterButton(timer->Button);
        // The button takes the controller held at this moment, and SetController only stores the
        // state, so it has to be called before timers are added.
        timer->Button->SetInputManager(_controller);
    }
    return timer;
}

void KoEventTimersUpdater::RemoveEventTimerView(const std::string& eventId) {
    auto at =
        std::find_if(_timers.begin(), _timers.end(), [&eventId](const auto& entry) { return entry.first == eventId; });
    if (at == _timers.end()) return;
    // This copy keeps the view alive after the erase, since its button and scene object are still
    // needed for the clean-up below.
    std::shared_ptr<KoEventTimerView> timer = at->second;
    _timers.erase(at);
    if (timer->Button && MainHud) MainHud->DeregisterButton(timer->Button);
    if (platform::SceneObject* object = timer->GetSceneObject()) platform::Destroy(object);
}

void KoEventTimersUpdater::UpdateEventTimerView(const std::string& eventId, KoEventTimerView& timer) {
    KoConfigGameEvent* event = KoGameEventUtil::GetEventConfig(eventId);
    // When something is absent the label keeps its last text.
    if (event == nullptr || !TextChoices || !timer.TimeRemaining) return;
    timer.TimeRemaining->SetText(TextChoices->GetTimeRemainingDisplay(event->EndTimeUTC->Value()));
}

bool KoEventTimersUpdater::IsEventTimerButton(const IVoButton* button, std::string& eventId) const {
    // Rejected first because a timer without a button holds null and would otherwise match;
    // eventId is written only on a match.
    if (button == nullptr) return false;
    for (const auto& [id, timer] : _timers) {
        if (timer->Button.get() == button) {
            eventId = id;
            return true;
        }
    }
    return false;
}

void KoEventTimersUpdater::ShowInteractiveIcons(bool show) {
    for (const auto& [id, timer] : _timers) {
        // Only the scene object is switched, so a hidden timer stays in _timers and its text is
        // still refreshed.
        if (platform::SceneObject* object = timer->GetSceneObject()) object->SetActive(show);
    }
}
