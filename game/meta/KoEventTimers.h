#pragma once
// The map HUD's timers of the running events (the event's character and
// the time left, as a button that reopens the event's dialog), the text of
// the time left that the timers, the progress bars and the placement
// buttons share, and the extra-turn label of the continue offer.
//
//     std::string left = textChoices->GetTimeRemainingDisplay(event->EndTimeUTC->Value());
//     std::string eventId;
//     if (updater->IsEventTimerButton(clicked, eventId)) ... KoGameEventUtil::GetEventById(eventId)

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/text/VoDisplayText.h"
#include "engine/core/base/DateTime.h"
#include "engine/core/loops/IVoButton.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/presentation/VoTextChoices.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoMetaServices.h"

class VoCoroutineSequence;
namespace platform {
class Text;
}  // namespace platform

// A display text a text-choices component owns, as translation tooling sees it.
struct KoDisplayTextInfo {
    std::string ItemKey;
    const VoDisplayText* Text = nullptr;
};

// The time left until an event's end.
class KoEventTimerTextChoices : public VoComponent {
public:
    // {0}: whole days, rounded up.
    VoDisplayText MultipleDays;
    // {0}, {1}, {2}: hours, minutes and seconds.
    VoDisplayText LessThanADay;

    // From 24 hours left on the days text, else the hours text; an end
    // already passed reads 0, 0, 0. Never throws: a bad format comes back as is.
    std::string GetTimeRemainingDisplay(const DateTime& endTimeUtc) const;
    std::vector<KoDisplayTextInfo> GetDisplayTextInfo() const;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

// The singular or plural label of the extra turns a continue gives (the
// continue dialog's extra-turns label).
class KoExtraTurnLabelTextChoices : public VoTextChoices {
public:
    VoDisplayText SingularFormat;
    VoDisplayText PluralFormat;

    // Singular for exactly one turn, plural for any other count.
    std::string LabelFor(int turnsForContinuing) const;
    VoDisplayTextInfoList GetDisplayTextInfo() override;

protected:
    void DoValidate() override {}
};

// The timer widget: a time-left label, the place of the event's character
// and, on the HUD, the button that reopens the event's dialog.
class KoEventTimerView : public platform::Component {
public:
    std::shared_ptr<IKoButton> Button;  // may be absent
    std::shared_ptr<platform::Text> TimeRemaining;
    std::shared_ptr<platform::SceneObject> NPCTemplatePosition;
};

// Keeps one HUD timer per running event: timers appear within half a second
// of an event starting and go within half a second of it ending.
class KoEventTimersUpdater : public VoComponent, public IKoEventTimers {
public:
    static constexpr const char* LoopName = "Update Event Timers";
    static constexpr const char* ButtonNamePrefix = "EventTimerButton";
    static constexpr float RefreshSeconds = 0.5f;

    std::shared_ptr<platform::SceneObject> EventTimersContainer;
    // A template carrying a KoEventTimerView.
    std::shared_ptr<platform::SceneObject> EventTimerTemplate;
    std::shared_ptr<KoEventTimerTextChoices> TextChoices;
    // The map HUD that the timer buttons are registered with.
    std::shared_ptr<IKoButtonRegistry> MainHud;

    const VoStateRef& Controller() const noexcept { return _controller; }
    // The state that receives timer-button clicks; set by the map when it starts.
    void SetController(const VoStateRef& state) { _controller = state; }

    // A timer for the event, or null when it has no config, type None or a
    // character that cannot be loaded (the next pass tries again).
    std::shared_ptr<KoEventTimerView> AddEventTimerView(const std::string& eventId);
    void RemoveEventTimerView(const std::string& eventId);
    // Refreshes the time left while the event is configured.
    void UpdateEventTimerView(const std::string& eventId, KoEventTimerView& timer);
    // True, with the event's id, for the button of a stored timer.
    bool IsEventTimerButton(const IVoButton* button, std::string& eventId) const;
    void ShowInteractiveIcons(bool show) override;

    // In the order added.
    const std::vector<std::pair<std::string, std::shared_ptr<KoEventTimerView>>>& Timers() const noexcept {
        return _timers;
    }

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void OnDestroy() override;

private:
    static VoCoroutineSequence UpdateEventTimers(std::weak_ptr<KoEventTimersUpdater> self);
    // One pass of the loop.
    void RefreshTimers();
    KoEventTimerView* FindTimer(const std::string& eventId) const;

    std::vector<std::pair<std::string, std::shared_ptr<KoEventTimerView>>> _timers;
    std::vector<std::string> _toAdd;
    std::vector<std::string> _toRemove;
    VoStateRef _controller;
    VoLoopHandle* _loop = nullptr;
};
