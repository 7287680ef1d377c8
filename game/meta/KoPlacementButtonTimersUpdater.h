#pragma once
// The map HUD's placement buttons: one timed promotional button per active
// record of the placement-buttons file, on the left or right edge, showing
// the time left of its window. Buttons appear within half a second of their
// record becoming active and go within half a second of it ending.
//
//     updater->SetController(hub.Ref());                 // the hub, when it starts
//     if (updater->IsPlacementButton(clicked)) LogCustomPlacement(clicked's object name);

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/loops/IVoButton.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoMetaServices.h"

class VoCoroutineSequence;
class KoPlacementButton;

class KoPlacementButtonTimersUpdater : public VoComponent {
public:
    static constexpr const char* LoopName = "Update Placement Button Timers";
    static constexpr float RefreshSeconds = 0.5f;

    std::shared_ptr<platform::SceneObject> LeftDynamicButtonContainer;
    std::shared_ptr<platform::SceneObject> RightDynamicButtonContainer;
    // Templates carrying a KoEventTimerView with a button.
    std::shared_ptr<platform::SceneObject> LeftButtonTemplate;
    std::shared_ptr<platform::SceneObject> RightButtonTemplate;
    std::shared_ptr<KoEventTimerTextChoices> TextChoices;
    // The map HUD that the buttons are registered with.
    std::shared_ptr<IKoButtonRegistry> MainHud;

    const VoStateRef& Controller() const noexcept { return _controller; }
    // The state that receives the buttons' clicks; set by the map when it
    // starts, which may be after the first buttons were shown.
    void SetController(const VoStateRef& state);

    // True for a button whose object is named after a shown placement; counts
    // one tap on the player's record for that placement.
    bool IsPlacementButton(const IVoButton* button);
    // The object a clicked button sits on, for the buttons of either kind; null when none.
    static platform::SceneObject* ButtonObjectOf(const IVoButton& button);

    // The shown buttons by placement id, in the order they were created.
    const std::vector<std::pair<std::string, std::shared_ptr<KoEventTimerView>>>& ShownButtons() const noexcept {
        return _shown;
    }

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void OnDestroy() override;

private:
    static VoCoroutineSequence UpdatePlacementButtonTimers(std::weak_ptr<KoPlacementButtonTimersUpdater> self);
    // One pass of the loop.
    void RefreshButtons();
    KoEventTimerView* Find(const std::string& placementId) const;
    KoEventTimerView* Show(const KoPlacementButton& record);
    void Hide(const std::string& placementId);

    std::vector<std::pair<std::string, std::shared_ptr<KoEventTimerView>>> _shown;
    VoStateRef _controller;
    VoLoopHandle* _loop = nullptr;
};
