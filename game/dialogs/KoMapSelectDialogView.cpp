/*
 * Builds the map buttons when the view wakes: each name in _mapNames gives a copy of the template
 * under the panel, labelled by index and name, and the button found in that copy is then
 * registered with the view.
 */
#include "game/dialogs/KoMapSelectDialogView.h"

#include "engine/core/base/VoAssert.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

void KoMapSelectDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_mapButtonPanel.get(), "_mapButtonPanel is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_mapButtonTemplate.get(), "_mapButtonTemplate is not set.", {}, {}, {}, this);
    for (int i = 0; i < static_cast<int>(_mapNames.size()); ++i) {
        if (auto button = CreateMapButton(_mapNames[static_cast<std::size_t>(i)], i)) RegisterButton(button);
    }
}

// Null when the template or the panel is unset or the copy holds no button; DoAwake then skips the
// registration.
std::shared_ptr<VoButton> KoMapSelectDialogView::CreateMapButton(const std::string& mapName, int mapIndex) {
    if (!_mapButtonTemplate || !_mapButtonPanel) return nullptr;
    std::shared_ptr<platform::SceneObject> object = platform::Instantiate(*_mapButtonTemplate, _mapButtonPanel.get());
    std::shared_ptr<VoButton> button = object ? object->GetComponentInChildren<VoButton>(true) : nullptr;
    if (!button) {
        VoAssert::IsTrue(false, "The map button template carries no VoButton.", {}, {}, {}, this);
        // The copy already hangs under the panel, so it is destroyed rather than left there as an
        // entry without a button.
        if (object) platform::Destroy(object.get());
        return nullptr;
    }
    button->GetSceneObject()->SetName("MapButton" + std::to_string(mapIndex));
    if (auto text = object->GetComponentInChildren<platform::Text>(true)) {
        text->SetText(std::to_string(mapIndex) + ": " + mapName);
    }
    return button;
}
