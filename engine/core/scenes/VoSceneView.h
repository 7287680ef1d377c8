#pragma once
// The view on the root object of a screen, HUD or dialog scene. It gathers
// the components and transition animations below it when it wakes, owns the
// list of its buttons and hands them to the state that drives the screen:
//
//     view->Activate();                  // show, then the children's set-up hooks
//     view->SetController(state);        // each button's events now queue to state
//     view->DisableButtons();
//     co_yield view->StartInTransition();
//     view->EnableButtons();
//
// Scenes hide their views at activation; the state that owns a view shows it.

#include <memory>
#include <vector>

#include "engine/core/loops/IVoButton.h"
#include "engine/core/scenes/IVoTransitionAnimation.h"
#include "engine/core/scenes/VoComponent.h"

namespace platform {
class Text;
}

class VoYieldInstruction;

class VoSceneView : public platform::Component {
public:
    using ButtonList = std::vector<std::shared_ptr<IVoButton>>;

    // Shows or hides the view's own scene object.
    void SetVisible(bool visible) {
        if (platform::SceneObject* sceneObject = GetSceneObject()) sceneObject->SetActive(visible);
    }
    // Shows the view, then validates, wakes and starts each child once.
    void Activate();

    // Every enabled transition starts now; the chain ends when the slowest has
    // played. A continue-immediately instruction when none is enabled.
    VoYieldInstruction* StartInTransition();
    VoYieldInstruction* StartOutTransition();
    // Every enabled transition is put at once into its final pose.
    void SetTransitionsIn();
    void SetTransitionsOut();

    void RegisterButton(const std::shared_ptr<IVoButton>& button);
    // Drops the button, when listed, and clears its input manager; nothing
    // before the first registration.
    void DeregisterButton(IVoButton* button);
    // NoButtons until the first registration.
    const ButtonList& Buttons() const noexcept { return _buttons ? *_buttons : NoButtons(); }
    static const ButtonList& NoButtons() noexcept;
    virtual void EnableButtons();
    virtual void DisableButtons();
    // Makes state the input manager of every button.
    void SetController(VoState* state);

    // Views that show localised text re-read it here.
    virtual void RefreshDisplayText() {}

    // The first live text label on the object or below it (inactive ones skipped).
    static platform::Text* GetTextComponent(const platform::Component* component);
    static platform::Text* GetTextComponent(const platform::SceneObject* sceneObject);

    const std::vector<std::weak_ptr<VoComponent>>& Children() const noexcept { return _children; }
    const std::vector<std::weak_ptr<IVoTransitionAnimation>>& TransitionAnimations() const noexcept {
        return _transitionAnimations;
    }

protected:
    // Runs once, after the children and transitions were gathered.
    virtual void DoAwake() {}

    void Awake() override;

private:
    VoYieldInstruction* StartTransitions(bool in);
    std::vector<std::shared_ptr<IVoTransitionAnimation>> EnabledTransitions() const;

    std::vector<std::weak_ptr<VoComponent>> _children;
    std::vector<std::weak_ptr<IVoTransitionAnimation>> _transitionAnimations;
    std::unique_ptr<ButtonList> _buttons;
};
