/*
 * Writes a display text into whichever of three kinds of text component is in use, and reads it
 * back for the authoring tools. Writes go through SetTextField, which searches for a component
 * when none is live and then tries the kinds in turn. Refreshing and the two save hooks act only
 * on localised fields; the hooks empty the field before a save and put its English text back after
 * it. The component is held weakly, so each use locks it anew.
 */
#include "engine/presentation/VoTextField.h"

#include <vector>

#include "engine/config/text/IVoLocalization.h"
#include "engine/core/scenes/VoUIText.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/UI.h"

namespace {

// Without registered tables the game speaks its default language.
bool IsDefaultLanguageCurrent() {
    std::shared_ptr<const IVoLocalization> tables = IVoLocalization::Registered();
    return tables == nullptr || tables->IsDefaultLanguageCurrent();
}

}  // namespace

void VoTextField::SetTextComponent(const std::shared_ptr<VoUIText>& label) { _textField = label; }
void VoTextField::SetTextComponent(const std::shared_ptr<platform::Text>& text) { _textField = text; }
void VoTextField::SetTextComponent(const std::shared_ptr<platform::TextMesh>& mesh) { _textField = mesh; }

void VoTextField::RefreshTextField() {
    if (_source != VoDisplayTextFieldSource::Localize) return;
    // A missing display text or translation clears the field, so that no earlier text stays on
    // screen.
    SetTextField(_displayText ? _displayText->LocalizedText().value_or(std::string()) : std::string());
}

void VoTextField::SetTextField(const std::string& text) {
    TryFindTextField();
    std::shared_ptr<platform::Component> component = TextComponent();
    // A null component fails all three casts, so the text is then dropped without an error.
    if (auto* label = dynamic_cast<VoUIText*>(component.get())) {
        label->SetText(text);
    } else if (auto* uiText = dynamic_cast<platform::Text*>(component.get())) {
        uiText->SetText(text);
    } else if (auto* mesh = dynamic_cast<platform::TextMesh*>(component.get())) {
        mesh->SetText(text);
    }
}

void VoTextField::TryFindTextField() {
    if (TextComponent() != nullptr) return;
    platform::SceneObject* sceneObject = GetSceneObject();
    if (sceneObject == nullptr) return;
    // Only these two kinds are searched for. A text mesh has to be set through SetTextComponent.
    if (std::shared_ptr<VoUIText> label = sceneObject->GetComponent<VoUIText>()) {
        _textField = label;
    } else if (std::shared_ptr<platform::Text> uiText = sceneObject->GetComponent<platform::Text>()) {
        _textField = uiText;
    }
}

VoTextField::Text VoTextField::GetDisplayText() const {
    std::shared_ptr<platform::Component> component = TextComponent();
    if (auto* label = dynamic_cast<const VoUIText*>(component.get())) return label->GetText();
    if (auto* uiText = dynamic_cast<const platform::Text*>(component.get())) return uiText->GetText();
    return std::nullopt;
}

// GetDisplayText answers null for a text mesh, so the authoring hooks read through this method to
// cover all three kinds.
VoTextField::Text VoTextField::ComponentText() const {
    std::shared_ptr<platform::Component> component = TextComponent();
    if (auto* mesh = dynamic_cast<const platform::TextMesh*>(component.get())) return mesh->GetText();
    return GetDisplayText();
}

void VoTextField::EditorOnly_OnBeforeSceneSave() {
    if (_source != VoDisplayTextFieldSource::Localize) return;
    SetTextField(std::string());
    ClearChildSubmeshes();
}

void VoTextField::EditorOnly_OnAfterSceneSave() {
    if (_source != VoDisplayTextFieldSource::Localize) return;
    SetTextField(_displayText ? _displayText->EnglishText().value_or(std::string()) : std::string());
}

void VoTextField::ClearChildSubmeshes() {
    platform::SceneObject* sceneObject = GetSceneObject();
    if (sceneObject == nullptr) return;
    // Collected first: destroying detaches children from the list walked.
    std::vector<platform::SceneObject*> submeshes;
    for (const auto& child : sceneObject->GetChildren()) {
        if (child && !child->IsDestroyed() && child->GetComponent<VoUITextSubMesh>()) submeshes.push_back(child.get());
    }
    for (platform::SceneObject* submesh : submeshes) platform::DestroyImmediate(submesh);
}

void VoTextField::EditorOnly_TryInitialize(bool force) {
    TryFindTextField();
    if (!_displayText) {
        // The component's text is stored as English with no check of the current language, so the
        // field must be showing English when this runs.
        _displayText.emplace(ComponentText());
    } else if (force) {
        _displayText->SetEnglishText(ComponentText());
    }
}

VoTextField::Text VoTextField::EditorOnly_GetEnglishTextFromField() const {
    if (!IsDefaultLanguageCurrent()) return std::nullopt;
    return ComponentText();
}

bool VoTextField::EditorOnly_IsMismatch() const {
    // In another language the component shows a translation, which would differ from the English
    // text without being a mismatch.
    if (!IsDefaultLanguageCurrent()) return false;
    const Text english = _displayText ? _displayText->EnglishText() : std::nullopt;
    // No text and an empty text are different values here: a field without a display text
    // mismatches a label that shows an empty text, but matches when there is no component.
    return english != EditorOnly_GetEnglishTextFromField();
}
