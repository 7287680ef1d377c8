#pragma once
// One on-screen text and the display text it shows. When the component wakes
// (the engine's wake or VoSceneView::Activate) a localised field writes its
// text in the player's language; later language changes reach it only when
// code calls RefreshTextField again.
//
//     auto field = label->AddComponent<VoTextField>();   // finds the label's text
//     field->SetDisplayText(VoDisplayText("Play", "Menu.Play"));
//     field->RefreshTextField();                         // "Spielen" in German
//
// The text component is a rich-text label (VoUIText), the engine's UI text
// or its 3-D text mesh: set in the scene, or the rich-text label, else the
// UI text, on the same object, found on first use.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/text/VoDisplayText.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoComponent.h"

class VoUIText;
namespace platform {
class Text;
class TextMesh;
}  // namespace platform

// Who writes a text field.
VO_ENUM(VoDisplayTextFieldSource, "Quorvalen.Engine.Presentation",
        Localize,              // its display text, in the player's language
        Dynamic,               // code
        IgnoreNotUserFacing);  // nobody: players never see it, it is not translated

class VoTextField : public VoComponent {
public:
    using Text = std::optional<std::string>;

    VoDisplayTextFieldSource Source() const noexcept { return _source; }
    void SetSource(VoDisplayTextFieldSource source) noexcept { _source = source; }

    // Null until one is set.
    VoDisplayText* DisplayText() noexcept { return _displayText ? &*_displayText : nullptr; }
    const VoDisplayText* DisplayText() const noexcept { return _displayText ? &*_displayText : nullptr; }
    void SetDisplayText(std::optional<VoDisplayText> displayText) { _displayText = std::move(displayText); }
    bool Initialized() const noexcept { return _displayText.has_value(); }

    // The text component, as the scene sets it.
    void SetTextComponent(const std::shared_ptr<VoUIText>& label);
    void SetTextComponent(const std::shared_ptr<platform::Text>& text);
    void SetTextComponent(const std::shared_ptr<platform::TextMesh>& mesh);
    // Null when none is set or found yet, or it was destroyed.
    std::shared_ptr<platform::Component> TextComponent() const { return VoLockLive(_textField); }

    // With source Localize: the display text in the player's language (the
    // empty text without one) into the text component. Other sources keep
    // what is shown.
    void RefreshTextField();
    // Into the text component, found first when needed; nothing without one.
    void SetTextField(const std::string& text);
    // Without a live text component: the rich-text label on the same object,
    // else its UI text.
    void TryFindTextField();
    // What the rich-text label or the UI text shows; null for a text mesh or
    // no component.
    Text GetDisplayText() const;

    // -- authoring-tool hooks; nothing in the game calls them ------------------
    // Before the scene is saved a localised field is saved empty, without the
    // label's sub-mesh children, so that scene files hold no translation.
    void EditorOnly_OnBeforeSceneSave();
    // After saving the field shows its English text again.
    void EditorOnly_OnAfterSceneSave();
    // Destroys the rich-text label's sub-mesh child objects.
    void ClearChildSubmeshes();
    // Without a display text, makes one from the component's text; with one,
    // overwrites its English text only when forced.
    void EditorOnly_TryInitialize(bool force);
    // The component's text while the default language is current, else null.
    Text EditorOnly_GetEnglishTextFromField() const;
    // While the default language is current: whether the display text's
    // English text differs from the component's text.
    bool EditorOnly_IsMismatch() const;

protected:
    void DoValidate() override {}
    void DoAwake() override { RefreshTextField(); }
    void DoStart() override {}

private:
    // Any kind of component's text, the text mesh's included.
    Text ComponentText() const;

    std::weak_ptr<platform::Component> _textField;
    VoDisplayTextFieldSource _source = VoDisplayTextFieldSource::Localize;
    std::optional<VoDisplayText> _displayText;
};
