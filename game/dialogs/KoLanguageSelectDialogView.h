#pragma once
// The testers' language override picker: "LangButton-1" switches the
// override off, "LangButton<i>" picks the i-th configured language. The view
// builds and registers the buttons; the state it reports to switches the
// language.

#include <memory>
#include <optional>
#include <string>

#include "engine/presentation/VoButton.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "platform/engine/UI.h"

class KoLanguageSelectDialogView : public KoTwoButtonDialogView {
public:
    static constexpr const char* ButtonNamePrefix = "LangButton";
    static constexpr const char* DisableOverrideLabel = "Disable Language Override";

    using KoTwoButtonDialogView::KoTwoButtonDialogView;

    // A new button under the panel, named "LangButton<index>", its first text set to the label.
    std::shared_ptr<VoButton> CreateLanguageButton(const std::string& langString, int langIndex);
    // The language index a button's object name carries; none for other buttons.
    static std::optional<int> LanguageIndexOf(const IVoButton* button);

    std::shared_ptr<platform::SceneObject> _languageButtonPanel;
    std::shared_ptr<platform::SceneObject> _languageButtonTemplate;
    // Not written by the view.
    std::shared_ptr<platform::Text> _languageOverrideText;

protected:
    void DoAwake() override;
};
