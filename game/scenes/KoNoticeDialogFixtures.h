#pragma once
// The scenes of the relic, timed-event and small notice dialogs, and the
// relic entry that the relic templates make. Objects are named as tests and
// the scripted player find them: the two-button names of every dialog;
// "TapAnywhereButton" (stars); "RewardQuantityText", "RewardAnimator"
// (video reward); "TemplateParent" (relic claim); "RelicsContainer",
// "NextRelic", "RelicScrollRect", "LockedRelicText" (relic book);
// "CollectableTitleText", "CollectableIcon", "CollectableDescriptionText"
// (collectable info); "Event1Image", "Event2Image", "Event1CompletedImage",
// "Event1ExpiredImage", ..., "DescriptionHeader", "DescriptionBody" (event
// start and end); "PrizeView1".."PrizeView3", "PrizeAnimator1"..,
// "OpenButton", "NPCTemplatePosition", "ClosedRewardTemplatePosition",
// "OpenRewardTemplatePosition" (event rewards). A relic entry holds
// "MainImage", "NameLabel", "DisplayText", "DisplayTextShadow",
// "NewBackgroundImage", "NewBlueDot" and its "InfoButton".

#include <memory>
#include <string>

#include "game/meta/KoMetaServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventSystem.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

// A button of the flow's views (IKoButton): queues its clicks to the state
// that registered it while it is interactable.
class KoFixtureFlowButton final : public platform::Component, public IKoButton, public platform::IPointerClickHandler {
public:
    void SetInputManager(const VoStateRef& state) override { _inputManager = state; }
    VoStateRef GetInputManager() const override { return _inputManager; }
    bool GetInteractable() const override { return _interactable; }
    void SetInteractable(bool interactable) override { _interactable = interactable; }
    platform::SceneObject* GetButtonSceneObject() const override { return GetSceneObject(); }
    platform::SceneObject* ButtonObject() const override { return GetSceneObject(); }
    bool Interactable() const override { return _interactable; }

    void OnPointerClick(const platform::PointerEventData& data) override;

private:
    VoStateRef _inputManager;
    bool _interactable = true;
};

class KoNoticeDialogFixtures {
public:
    KoNoticeDialogFixtures() = delete;

    // Fills the scene of one of these dialogs' entries; false, leaving it
    // alone, for any other entry.
    static bool Build(const std::string& entry, platform::Scene& scene);
    // A relic entry's template root named so.
    static std::shared_ptr<platform::SceneObject> RelicEntryTemplate(const std::string& name);
    // A cell of the journal's relics or friends page: its root, named so, is
    // the entry and its info button, as the journal finds the entry on the
    // button and tells the pages apart by the button's name.
    static std::shared_ptr<platform::SceneObject> JournalEntryTemplate(const std::string& buttonName);
};
