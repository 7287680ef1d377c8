/*
 * Builds one button per configured language plus one for switching the override off, and stores
 * each button's index in its object name. LanguageIndexOf reads the index back from that name, so
 * the naming and the parsing must change together.
 */
#include "game/dialogs/KoLanguageSelectDialogView.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/presentation/VoLanguageInfo.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"
#include "platform/engine/SceneObject.h"

void KoLanguageSelectDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_languageButtonPanel.get(), "_languageButtonPanel is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_languageButtonTemplate.get(), "_languageButtonTemplate is not set.", {}, {}, {}, this);
    std::vector<std::string> languageIds;
    if (std::shared_ptr<VoLocalizationLanguagesConfig> config = VoLocalizationLanguagesConfig::Instance()) {
        for (int i = 0; i < config->Languages->Count(); ++i) {
            const VoLanguageInfo* language = config->Languages->Item(i);
            // A null entry still takes a place with an empty label, because the button's index
            // must match the position in the config.
            languageIds.push_back(language ? language->Id() : std::string());
        }
    }
    // Index -1 lies outside the list and so cannot clash with a language. Without a config this is
    // the only button.
    if (auto button = CreateLanguageButton(DisableOverrideLabel, -1)) RegisterButton(button);
    for (int i = 0; i < static_cast<int>(languageIds.size()); ++i) {
        if (auto button = CreateLanguageButton(languageIds[static_cast<std::size_t>(i)], i)) RegisterButton(button);
    }
}

std::shared_ptr<VoButton> KoLanguageSelectDialogView::CreateLanguageButton(const std::string& langString,
                                                                           int langIndex) {
    if (!_languageButtonTemplate || !_languageButtonPanel) return nullptr;
    std::shared_ptr<platform::SceneObject> object =
        platform::Instantiate(*_languageButtonTemplate, _languageButtonPanel.get());
    std::shared_ptr<VoButton> button = object ? object->GetComponentInChildren<VoButton>(true) : nullptr;
    if (!button) {
        VoAssert::IsTrue(false, "The language button template carries no VoButton.", {}, {}, {}, this);
        // The copy already hangs under the panel, so it is removed again.
        if (object) platform::Destroy(object.get());
        return nullptr;
    }
    button->GetSceneObject()->SetName(ButtonNamePrefix + std::to_string(langIndex));
    // The label is optional; a template without a text still gives a working button.
    if (auto text = object->GetComponentInChildren<platform::Text>(true)) text->SetText(langString);
    return button;
}

std::optional<int> KoLanguageSelectDialogView::LanguageIndexOf(const IVoButton* button) {
    platform::SceneObject* object = button ? button->GetButtonSceneObject() : nullptr;
    if (object == nullptr) return std::nullopt;
    const std::string& name = object->GetName();
    const std::string_view prefix = ButtonNamePrefix;
    // The name must be longer than the prefix, so a bare "LangButton" carries no index.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int index = 0;
    const char* begin = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    const auto [last, error] = std::from_chars(begin, end, index);
    // The whole rest must be a number: "LangButton12" gives 12 and "LangButton-1" gives -1, but
    // "LangButton3x" stops at the x and gives none, as does a number too large for int.
    if (error != std::errc() || last != end) return std::nullopt;
    return index;
}
