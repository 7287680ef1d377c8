#pragma once
// UI controls of the headless engine: canvases and canvas groups, the
// selectable controls (button, toggle, toggle group) that take pointer events
// (EventSystem.h), and the graphics (image, text label). Tests press
// controls with EventSystem::Send, or with Button::Click.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"

namespace platform {

class Animator;
class Camera;

// The root of a UI sub-tree. A root canvas in a screen-space mode takes the
// screen's size on its RectTransform when it wakes (ApplyScreenSize); in the
// overlay mode its world space is then screen pixels.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode GetRenderMode() const noexcept { return _renderMode; }
    void SetRenderMode(RenderMode mode) noexcept { _renderMode = mode; }
    // The camera a screen-space-camera canvas renders with; null when none or destroyed.
    Camera* GetWorldCamera() const noexcept;
    void SetWorldCamera(const std::shared_ptr<Camera>& camera) noexcept { _worldCamera = camera; }
    int GetSortingOrder() const noexcept { return _sortingOrder; }
    void SetSortingOrder(int order) noexcept { _sortingOrder = order; }
    const std::string& GetSortingLayerName() const noexcept { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }

    // No canvas above it.
    bool IsRootCanvas() const noexcept;
    Canvas* GetRootCanvas() noexcept;
    // Sizes a root screen-space canvas to the screen (centred, in the overlay mode at the screen's centre).
    void ApplyScreenSize();

protected:
    void Awake() override { ApplyScreenSize(); }

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    std::weak_ptr<Camera> _worldCamera;
    int _sortingOrder = 0;
    std::string _sortingLayerName = "Default";
};

// The nearest canvas on the object or above it, inactive objects included; null without one.
Canvas* FindCanvasInParents(const Component& component);

// Fades and locks a UI sub-tree. The groups from the object up to the first
// one that ignores its parents decide together: every one of them must allow.
class CanvasGroup : public Component {
public:
    float GetAlpha() const noexcept { return _alpha; }
    void SetAlpha(float alpha) noexcept { _alpha = alpha; }
    bool GetInteractable() const noexcept { return _interactable; }
    void SetInteractable(bool interactable) noexcept { _interactable = interactable; }
    bool GetBlocksRaycasts() const noexcept { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) noexcept { _blocksRaycasts = blocks; }
    bool GetIgnoreParentGroups() const noexcept { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) noexcept { _ignoreParentGroups = ignore; }

    // Whether the live groups above (and on) the object let its controls take input, or be hit.
    static bool AllowsInteraction(const SceneObject& object) noexcept;
    static bool AllowsRaycasts(const SceneObject& object) noexcept;
    // The product of the live groups' alphas.
    static float GetEffectiveAlpha(const SceneObject& object) noexcept;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// Base of the controls that take pointer input. Down and up count for the
// primary (left) button only; enter and exit for any.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
    // How the control shows its state; Animation drives the animator on its own object.
    enum class Transition { None, ColorTint, SpriteSwap, Animation };

    bool GetInteractable() const noexcept { return _interactable; }
    void SetInteractable(bool interactable) noexcept { _interactable = interactable; }
    // Its own flag, active and enabled, and no canvas group above forbidding interaction.
    bool IsInteractable() const noexcept;
    SelectionState GetSelectionState() const noexcept;
    Transition GetTransition() const noexcept { return _transition; }
    void SetTransition(Transition transition) noexcept { _transition = transition; }
    // The animator on the control's object, or null.
    Animator* GetAnimator() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

private:
    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    using Listener = std::function<void()>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() noexcept { _listeners.clear(); }
    std::size_t ListenerCount() const noexcept { return _listeners.size(); }

    // A press: the listeners run in order when the button is interactable.
    // Returns whether it was delivered.
    bool Click();
    // A primary-button click presses the button.
    void OnPointerClick(const PointerEventData& data) override;

private:
    std::vector<Listener> _listeners;
};

class ToggleGroup;

// An on/off control; a click flips it. In a group that does not allow
// switching off, the last toggle on stays on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    using Listener = std::function<void(bool isOn)>;

    bool GetIsOn() const noexcept { return _isOn; }
    // Listeners hear a change; the group switches the others off when this goes on.
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn);
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() noexcept { _listeners.clear(); }

    ToggleGroup* GetGroup() const noexcept;
    // Leaves the old group, joins the new one (null for none).
    void SetGroup(const std::shared_ptr<ToggleGroup>& group);

    void OnPointerClick(const PointerEventData& data) override;

private:
    void Set(bool isOn, bool notify);
    bool _isOn = false;
    std::vector<Listener> _listeners;
    std::weak_ptr<ToggleGroup> _group;
};

// Holds its toggles weakly: a destroyed toggle simply drops out.
class ToggleGroup : public Component {
public:
    bool GetAllowSwitchOff() const noexcept { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) noexcept { _allowSwitchOff = allow; }
    bool AnyTogglesOn() const noexcept;
    std::vector<Toggle*> GetActiveToggles() const;
    // Switches every toggle off, whether or not the group allows it.
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(const Toggle& toggle) noexcept;
    void NotifyToggleOn(const Toggle& toggle);
    std::vector<std::weak_ptr<Toggle>> _toggles;
    bool _allowSwitchOff = false;
};

// A UI graphic: a colour and whether pointer events may hit it.
// A bar whose value runs from its minimum to its maximum (0 to 1 unless
// set); no pointer dragging headless.
class Slider : public Selectable {
public:
    float GetValue() const noexcept { return _value; }
    // Clamped to the range; NaN reads as the minimum.
    void SetValue(float value) noexcept { _value = value >= _max ? _max : (value > _min ? value : _min); }
    float GetMinValue() const noexcept { return _min; }
    float GetMaxValue() const noexcept { return _max; }
    // The value is clamped into the new range.
    void SetRange(float min, float max) noexcept {
        _min = min;
        _max = max > min ? max : min;
        SetValue(_value);
    }

private:
    float _value = 0.0f;
    float _min = 0.0f;
    float _max = 1.0f;
};

class Graphic : public Component {
public:
    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color) noexcept { _color = color; }
    bool GetRaycastTarget() const noexcept { return _raycastTarget; }
    void SetRaycastTarget(bool target) noexcept { _raycastTarget = target; }

private:
    Color _color = Color::White();
    bool _raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    const std::shared_ptr<Sprite>& GetSprite() const noexcept { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) noexcept { _sprite = std::move(sprite); }
    Type GetType() const noexcept { return _type; }
    void SetType(Type type) noexcept { _type = type; }
    // Clamped to [0, 1].
    float GetFillAmount() const noexcept { return _fillAmount; }
    void SetFillAmount(float amount) noexcept;

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    float _fillAmount = 1.0f;
};

// A UI graphic that shows a texture as it is.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& GetTexture() const noexcept { return _texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) noexcept { _texture = std::move(texture); }

private:
    std::shared_ptr<Texture2D> _texture;
};

class Text : public Graphic {
public:
    const std::string& GetText() const noexcept { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int GetFontSize() const noexcept { return _fontSize; }
    void SetFontSize(int size) noexcept { _fontSize = size; }

private:
    std::string _text;
    int _fontSize = 14;
};

// A one-line text entry. The focus is the player's typing target; every change
// of the text runs the value-changed listeners with the new text.
class InputField : public Selectable {
public:
    using Listener = std::function<void(const std::string& text)>;

    const std::string& GetText() const noexcept { return _text; }
    void SetText(std::string text) {
        if (text == _text) return;
        _text = std::move(text);
        const auto listeners = _listeners;
        for (const Listener& listener : listeners) listener(_text);
    }
    void AddValueChangedListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    bool IsFocused() const noexcept { return _focused; }
    void ActivateInputField() noexcept { _focused = true; }
    void DeactivateInputField() noexcept { _focused = false; }

private:
    std::string _text;
    bool _focused = false;
    std::vector<Listener> _listeners;
};

}  // namespace platform
