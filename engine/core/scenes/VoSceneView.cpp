/*
 * Gathers a view's children and transitions at wake-up, then drives them and its buttons on
 * request. Awake fills two lists of weak references, which Activate and the transition methods
 * read later, so it must run before them. Buttons arrive separately through RegisterButton and are
 * held by shared pointers. SetController hands the buttons listed so far to a state.
 */
#include "engine/core/scenes/VoSceneView.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/states/VoState.h"
#include "platform/engine/UI.h"

// One empty list shared by the views that have none of their own, so Buttons() can return a
// reference and loops over it run zero times.
const VoSceneView::ButtonList& VoSceneView::NoButtons() noexcept {
    static const ButtonList none;
    return none;
}

void VoSceneView::Awake() {
    platform::SceneObject* sceneObject = GetSceneObject();
    VoAssert::IsTrue(sceneObject != nullptr && sceneObject->GetParent() == nullptr,
                     "VoSceneController must be a root game object in the scene.", {}, {}, {}, this);
    // Cleared first, so waking again would list nothing twice. The 100 is reserved capacity, not a
    // limit.
    _children.clear();
    _children.reserve(100);
    _transitionAnimations.clear();
    if (sceneObject != nullptr) {
        // Passing true takes in components on inactive objects. What is added below the view later
        // is not in these lists, so Activate and the transitions do not reach it.
        for (auto& child : sceneObject->GetComponentsInChildren<VoComponent>(true)) _children.push_back(child);
        for (auto& transition : sceneObject->GetComponentsInChildren<IVoTransitionAnimation>(true))
            _transitionAnimations.push_back(transition);
    }
    DoAwake();
}

void VoSceneView::Activate() {
    SetVisible(true);
    // Each pass over the whole list before the next, so every child is
    // validated before any wakes, and awake before any starts.
    for (const auto& weak : _children)
        if (auto child = VoLockLive(weak)) child->TryDoValidate();
    // The weak entries are locked afresh in each pass, so a child that an earlier pass made go
    // away is skipped.
    for (const auto& weak : _children)
        if (auto child = VoLockLive(weak)) child->TryDoAwake(true);
    for (const auto& weak : _children)
        if (auto child = VoLockLive(weak)) child->TryDoStart();
}

std::vector<std::shared_ptr<IVoTransitionAnimation>> VoSceneView::EnabledTransitions() const {
    // Strong references keep each transition alive while a caller loops over the result.
    std::vector<std::shared_ptr<IVoTransitionAnimation>> enabled;
    for (const auto& weak : _transitionAnimations) {
        auto transition = weak.lock();
        if (!transition) continue;
        // A lock can succeed on an object the engine has already destroyed, because a shared
        // reference may outlive it. The cast gives access to IsDestroyed; a transition that is not
        // an EngineObject counts as live.
        if (auto* object = dynamic_cast<const platform::EngineObject*>(transition.get());
            object && object->IsDestroyed())
            continue;
        if (transition->GetTransitionEnabled()) enabled.push_back(std::move(transition));
    }
    return enabled;
}

// Starts every transition within this call; the chain only gathers what to wait for. With A, B and
// C enabled and B returning null, the result is chain(chain(continue, A), C).
VoYieldInstruction* VoSceneView::StartTransitions(bool in) {
    VoYieldInstruction* result = VoYield::ContinueImmediately();
    for (const auto& transition : EnabledTransitions()) {
        VoYieldInstruction* next = in ? transition->StartTransitionIn() : transition->StartTransitionOut();
        if (next == nullptr) continue;
        result = VoChainInstructions(result, next);
    }
    return result;
}

VoYieldInstruction* VoSceneView::StartInTransition() { return StartTransitions(true); }
VoYieldInstruction* VoSceneView::StartOutTransition() { return StartTransitions(false); }

void VoSceneView::SetTransitionsIn() {
    for (const auto& transition : EnabledTransitions()) transition->SetTransitionIn();
}

void VoSceneView::SetTransitionsOut() {
    for (const auto& transition : EnabledTransitions()) transition->SetTransitionOut();
}

void VoSceneView::RegisterButton(const std::shared_ptr<IVoButton>& button) {
    if (!_buttons) _buttons = std::make_unique<ButtonList>();
    if (!VoAssert::IsNotNull(button.get(), "Expected object to not be null.", {}, {}, {}, this)) return;
    // Searched before the push below, or the button would always find itself.
    const bool listed = std::find(_buttons->begin(), _buttons->end(), button) != _buttons->end();
    // The button's text form is its object's name, where it has one.
    platform::SceneObject* object = button->GetButtonSceneObject();
    VoAssert::IsFalse(listed, "Button {0} is already registered", object ? object->GetName() : std::string("[button]"),
                      {}, {}, this);
    _buttons->push_back(button);
}

void VoSceneView::DeregisterButton(IVoButton* button) {
    // A view that never registered a button has nothing to remove.
    if (!_buttons || button == nullptr) return;
    auto found = std::find_if(_buttons->begin(), _buttons->end(),
                              [button](const std::shared_ptr<IVoButton>& listed) { return listed.get() == button; });
    if (found != _buttons->end()) _buttons->erase(found);
    // Its events stop here whether or not this view listed it.
    button->SetInputManager({});
}

// Sets every listed button, so one that was switched off on its own becomes interactable again
// too.
void VoSceneView::EnableButtons() {
    for (const auto& button : Buttons()) button->SetInteractable(true);
}

void VoSceneView::DisableButtons() {
    for (const auto& button : Buttons()) button->SetInteractable(false);
}

// Covers only the buttons listed at the time of the call. One registered later is not passed to
// the state until this is called again.
void VoSceneView::SetController(VoState* state) {
    if (!VoAssert::IsNotNull(state, "Expected object to not be null.", {}, {}, {}, this)) return;
    for (const auto& button : Buttons()) state->RegisterButton(button.get());
}

platform::Text* VoSceneView::GetTextComponent(const platform::Component* component) {
    if (!VoAssert::IsNotNull(component, "Expected object to not be null.")) return nullptr;
    return GetTextComponent(component->GetSceneObject());
}

platform::Text* VoSceneView::GetTextComponent(const platform::SceneObject* sceneObject) {
    if (!VoAssert::IsNotNull(sceneObject, "Expected object to not be null.")) return nullptr;
    std::shared_ptr<platform::Text> text = sceneObject->GetComponentInChildren<platform::Text>(false);
    VoAssert::IsNotNull(text.get(), "Expected to find a Text component.");
    // The caller gets no ownership: the local shared pointer ends here, so the result is valid
    // only while the label itself lives.
    return text.get();
}
