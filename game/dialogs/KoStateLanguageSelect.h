#pragma once
// The testers' language switch behind the language picker: "LangButton<i>"
// stores the override and makes the i-th configured language the display
// language; "LangButton-1" drops the override and goes back to the device's
// language. The action and cancel buttons close it. Only the host's
// design-tool build opens it; the player's build has no path to it.

#include <any>
#include <memory>
#include <string>

#include "engine/core/states/VoState.h"

class KoLanguageSelectDialogView;
class VoLocalizationManager;

class KoStateLanguageSelect final : public VoState {
public:
    static constexpr const char* Name = "Language Select";

    // The manager whose language is switched; the game's when null.
    explicit KoStateLanguageSelect(std::shared_ptr<KoLanguageSelectDialogView> view,
                                   VoLocalizationManager* manager = nullptr);

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& data) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Index -1 (or one no language has) drops the override.
    static void SwitchLanguage(VoLocalizationManager& manager, int index);

private:
    std::shared_ptr<KoLanguageSelectDialogView> _view;
    VoLocalizationManager* _manager;
};
