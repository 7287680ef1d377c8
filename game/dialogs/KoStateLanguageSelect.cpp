/*
 * Matches each click first against the closing buttons, then tries to read a language index from
 * it, and leaves the rest to the base state. An index found goes through SwitchLanguage, which
 * stores it, reads back the valid value and sets the display language. The view then redraws its
 * text and the dialog stays open.
 */
#include "game/dialogs/KoStateLanguageSelect.h"

#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "game/dialogs/KoLanguageSelectDialogView.h"

KoStateLanguageSelect::KoStateLanguageSelect(std::shared_ptr<KoLanguageSelectDialogView> view,
                                             VoLocalizationManager* manager)
    : VoState(Name), _view(std::move(view)), _manager(manager) {}

VoYieldInstruction* KoStateLanguageSelect::DoStart(const std::string&, const std::any&) {
    if (_view) {
        _view->Activate();
        _view->SetController(this);
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateLanguageSelect::DoProcessButtonClick(IVoButton* button) {
    if (button != nullptr && _view) {
        if (button == _view->ActionButton() || button == _view->CancelButton() ||
            button == _view->InvisibleCancelButton()) {
            return VoStateYield::PopState();
        }
        // The optional is tested, not the number in it, so index 0 still counts as a language
        // button.
        if (const std::optional<int> index = KoLanguageSelectDialogView::LanguageIndexOf(button)) {
            SwitchLanguage(_manager != nullptr ? *_manager : VoLocalizationManager::Instance(), *index);
            if (_view) _view->RefreshDisplayText();
            return VoYield::ContinueImmediately();
        }
    }
    return VoState::DoProcessButtonClick(button);
}

void KoStateLanguageSelect::SwitchLanguage(VoLocalizationManager& manager, int index) {
    // Stored first: storing goes back to the device's language.
    manager.SetCheatLanguageIndex(index);
    // A disabled result ends the switch here, with the device's language left in place by the
    // store above.
    const int stored = manager.ValidateCheatLanguageIndex(index);
    if (stored == VoLocalizationManager::CheatLanguageDisabled || !manager.Languages()) return;
    VoLanguageInfo* language = manager.Languages()->LanguageAt(stored);
    if (language == nullptr) return;
    // The list hands out a raw pointer while the manager takes a shared one. shared_from_this
    // gives a pointer that shares the existing ownership, so the language must already be held by
    // a shared_ptr.
    manager.SetCurrentLanguageInfo(std::static_pointer_cast<VoLanguageInfo>(language->shared_from_this()));
}
