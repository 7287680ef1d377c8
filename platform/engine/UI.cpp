/*
 * Answers UI questions by walking the scene tree upwards: which canvas applies, and what the
 * enabled canvas groups allow. Selectables combine that answer with recorded pointer state, and
 * buttons and toggles use it to accept clicks. Toggles and their group call each other: a toggle
 * turning on has the group switch off the rest, and a toggle turning off may be refused. Listeners
 * are copied before they run, because they may change the lists.
 */
#include "platform/engine/UI.h"

#include <algorithm>

#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"

namespace platform {

namespace {

bool IsPrimary(const PointerEventData& data) noexcept { return data.button == PointerButton::Left; }

// Calls decide on each enabled group from the object up, until one ignores its parents.
template <class Decide>
void ForEachGroup(const SceneObject& object, Decide decide) {
    for (const SceneObject* level = &object; level != nullptr; level = level->GetParent()) {
        bool stop = false;
        for (const auto& component : level->GetComponents()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || group->IsDestroyed() || !group->GetEnabled()) continue;
            decide(*group);
            // Only noted here, so other groups on the same object are still consulted before the
            // walk ends.
            stop = stop || group->GetIgnoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

// Canvas.

Camera* Canvas::GetWorldCamera() const noexcept {
    auto camera = _worldCamera.lock();
    // The local shared pointer ends with this call, so the caller gets a plain pointer that does
    // not keep the camera alive.
    return IsNullOrDestroyed(camera.get()) ? nullptr : camera.get();
}

bool Canvas::IsRootCanvas() const noexcept {
    const SceneObject* object = GetSceneObject();
    if (object == nullptr) return true;
    for (const SceneObject* up = object->GetParent(); up != nullptr; up = up->GetParent())
        if (up->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::GetRootCanvas() noexcept {
    Canvas* root = this;
    const SceneObject* object = GetSceneObject();
    for (const SceneObject* up = object ? object->GetParent() : nullptr; up != nullptr; up = up->GetParent())
        if (auto canvas = up->GetComponent<Canvas>()) root = canvas.get();
    return root;
}

void Canvas::ApplyScreenSize() {
    SceneObject* object = GetSceneObject();
    // Nested canvases and those in world space keep their own rectangle.
    if (object == nullptr || _renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    auto rect = object->GetComponent<RectTransform>();
    if (!rect) return;
    const Vector2 screen{static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight())};
    rect->SetAnchorMin(Vector2::Zero());
    rect->SetAnchorMax(Vector2::Zero());
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(screen);
    if (_renderMode == RenderMode::ScreenSpaceOverlay) {
        object->SetLocalRotation(Quaternion::Identity());
        object->SetLocalScale(Vector3::One());
        // The pivot is the middle, so a 1920 by 1080 screen puts the canvas at (960, 540).
        object->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    }
}

Canvas* FindCanvasInParents(const Component& component) {
    // Starts at the component's own object, so a canvas there is found before one on a parent.
    for (SceneObject* object = component.GetSceneObject(); object != nullptr; object = object->GetParent()) {
        if (auto canvas = object->GetComponent<Canvas>()) return canvas.get();
    }
    return nullptr;
}

// Canvas group.

bool CanvasGroup::AllowsInteraction(const SceneObject& object) noexcept {
    // Without any enabled group, interaction is allowed; one refusing group is enough to block it.
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allowed = allowed && group._interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) noexcept {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allowed = allowed && group._blocksRaycasts; });
    return allowed;
}

float CanvasGroup::GetEffectiveAlpha(const SceneObject& object) noexcept {
    float alpha = 1.0f;
    // Nested fades multiply: 0.5 inside 0.5 gives 0.25.
    ForEachGroup(object, [&](const CanvasGroup& group) { alpha *= group._alpha; });
    return alpha;
}

// Selectable.

bool Selectable::IsInteractable() const noexcept {
    const SceneObject* object = GetSceneObject();
    return _interactable && IsActiveAndEnabled() && object != nullptr && CanvasGroup::AllowsInteraction(*object);
}

Selectable::SelectionState Selectable::GetSelectionState() const noexcept {
    // Tested first, so a control disabled during a press shows as disabled whatever the pointer
    // does.
    if (!IsInteractable()) return SelectionState::Disabled;
    // A press dragged off the control shows Normal, and Pressed again on return, since the down
    // flag lasts until the release.
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Animator* Selectable::GetAnimator() const {
    const SceneObject* object = GetSceneObject();
    return object != nullptr ? object->GetComponent<Animator>().get() : nullptr;
}

void Selectable::OnPointerDown(const PointerEventData& data) {
    if (IsPrimary(data) && IsInteractable()) _pointerDown = true;
}

void Selectable::OnPointerUp(const PointerEventData& data) {
    // Unlike the press, the release does not require an interactable control; otherwise disabling
    // it during a press would leave the flag set.
    if (IsPrimary(data)) _pointerDown = false;
}

void Selectable::OnPointerEnter(const PointerEventData&) { _pointerInside = true; }
void Selectable::OnPointerExit(const PointerEventData&) { _pointerInside = false; }

// Button.

bool Button::Click() {
    if (!IsInteractable()) return false;
    // A listener may replace the listeners; run the ones of this press.
    std::vector<Listener> listeners = _listeners;
    for (const Listener& listener : listeners) listener();
    return true;
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (IsPrimary(data)) Click();
}

// Toggle and toggle group.

ToggleGroup* Toggle::GetGroup() const noexcept {
    auto group = _group.lock();
    return IsNullOrDestroyed(group.get()) ? nullptr : group.get();
}

void Toggle::SetGroup(const std::shared_ptr<ToggleGroup>& group) {
    // The old group is left before the new one is joined, so a toggle is not listed in both.
    // Passing null just leaves.
    if (ToggleGroup* old = GetGroup()) old->Unregister(*this);
    _group = group;
    if (ToggleGroup* joined = GetGroup()) {
        joined->Register(*this);
        // A toggle that is already on takes over the group it joins, switching the others off.
        if (_isOn) joined->NotifyToggleOn(*this);
    }
}

void Toggle::SetIsOn(bool isOn) { Set(isOn, true); }
void Toggle::SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

void Toggle::Set(bool isOn, bool notify) {
    const bool was = _isOn;
    // Must be set before the group is told: the others then see one toggle on and accept being
    // switched off.
    _isOn = isOn;
    ToggleGroup* group = GetGroup();
    if (group != nullptr && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // The group refuses to have none on when it may not switch off.
        if (_isOn || (!group->AnyTogglesOn() && !group->GetAllowSwitchOff())) {
            // Switching off the only active toggle ends here: it goes back on, and since the value
            // equals the old one, no listener runs.
            _isOn = true;
            // The others are switched off with notification, even when this toggle was set without
            // it.
            group->NotifyToggleOn(*this);
        }
    }
    if (!notify || was == _isOn) return;
    const std::vector<Listener> listeners = _listeners;
    for (const Listener& listener : listeners) listener(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData& data) {
    if (IsPrimary(data) && IsInteractable()) SetIsOn(!_isOn);
}

void ToggleGroup::Register(Toggle& toggle) {
    for (const auto& known : _toggles)
        if (known.lock().get() == &toggle) return;
    _toggles.push_back(std::static_pointer_cast<Toggle>(toggle.shared_from_this()));
}

void ToggleGroup::Unregister(const Toggle& toggle) noexcept {
    std::erase_if(_toggles, [&toggle](const auto& known) {
        auto live = known.lock();
        // Expired entries are removed along the way.
        return live == nullptr || live.get() == &toggle;
    });
}

void ToggleGroup::NotifyToggleOn(const Toggle& toggle) {
    // Walks a copy, because a listener of a toggle being switched off may add or remove members.
    for (const auto& known : std::vector(_toggles)) {
        auto other = known.lock();
        if (other && other.get() != &toggle && !other->IsDestroyed()) other->SetIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const noexcept {
    for (const auto& known : _toggles) {
        auto toggle = known.lock();
        if (toggle && !toggle->IsDestroyed() && toggle->GetIsOn()) return true;
    }
    return false;
}

// Returns plain pointers that own nothing; they are good only while something else keeps the
// toggles alive.
std::vector<Toggle*> ToggleGroup::GetActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& known : _toggles) {
        auto toggle = known.lock();
        if (toggle && !toggle->IsDestroyed() && toggle->GetIsOn()) on.push_back(toggle.get());
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allow = _allowSwitchOff;
    // Lifted for the loop, since otherwise the last active toggle would turn itself back on. The
    // previous setting is restored afterwards.
    _allowSwitchOff = true;
    for (const auto& known : std::vector(_toggles))
        if (auto toggle = known.lock(); toggle && !toggle->IsDestroyed()) toggle->SetIsOn(false);
    _allowSwitchOff = allow;
}

// Graphics.

void Image::SetFillAmount(float amount) noexcept { _fillAmount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f; }

}  // namespace platform
