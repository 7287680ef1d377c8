#pragma once
// The choice between the saved copies of the player's data that a social
// account holds under several app data keys (ADKs). The dialog lists the
// copies the game server delivered (name, gold, level, the one in use
// first and marked), asks for a confirmation, has the player manager select
// the chosen ADK under the wait dialog, and pops with UpdatedPlayerData when
// the data in use changed, with no data when the chosen copy was the one in
// use already.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateLumoAdkSelectionDialog>());
//
// Nothing is selected without the player's confirmation: the local record
// is only replaced after the confirm dialog answered with its action.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "game/dialogs/KoAccountDialogTokens.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoDialogState.h"

class KoMainHudView;
class KoMapBottomHudView;

// One listed copy; a component of the entry template.
class KoLumoSelectionItemView final : public platform::Component {
public:
    struct Parts {
        std::shared_ptr<VoUIText> ProfileName, LastUpdatedText, LumoIdText, GoldAmount, LevelNumber, ActiveSaveText;
        std::shared_ptr<VoButton> LoadProfileButton;
    };

    explicit KoLumoSelectionItemView(Parts parts) : _parts(std::move(parts)) {}

    VoUIText* ProfileName() const noexcept { return _parts.ProfileName.get(); }
    VoUIText* LastUpdatedText() const noexcept { return _parts.LastUpdatedText.get(); }
    VoUIText* LumoIdText() const noexcept { return _parts.LumoIdText.get(); }
    VoUIText* GoldAmount() const noexcept { return _parts.GoldAmount.get(); }
    VoUIText* LevelNumber() const noexcept { return _parts.LevelNumber.get(); }
    VoUIText* ActiveSaveText() const noexcept { return _parts.ActiveSaveText.get(); }
    const std::shared_ptr<VoButton>& LoadProfileButton() const noexcept { return _parts.LoadProfileButton; }

private:
    Parts _parts;
};

class KoLumoAdkSelectionDialogView final : public KoTwoButtonDialogView {
public:
    static constexpr const char* AdkButtonPrefix = "AdkButton_";

    KoLumoAdkSelectionDialogView(References buttons, std::shared_ptr<platform::SceneObject> buttonPanel,
                                 std::shared_ptr<platform::SceneObject> profileTemplate)
        : KoTwoButtonDialogView(std::move(buttons)),
          _buttonPanel(std::move(buttonPanel)),
          _profileTemplate(std::move(profileTemplate)) {}

    platform::SceneObject* ButtonPanel() const noexcept { return _buttonPanel.get(); }
    platform::SceneObject* ProfileTemplate() const noexcept { return _profileTemplate.get(); }

    // Set by the state before the buttons are built.
    std::optional<KoAdkConflicts> AdkConflicts;

    // One registered entry button per conflict with player data, whose clicks
    // go to the state.
    void SetupButtons(VoState& state);
    // A new entry under the panel; its load button, null when the template has none.
    std::shared_ptr<VoButton> CreateEntry(const std::string& adk, const KoAdkConflictEntry& entry);
    // The name without the prefix's length of leading characters.
    static std::string GetAdkFromButtonName(const std::string& buttonName);
    // Shows "ADK=" and the ADK in the entry's id text.
    static void Debug_AddIdTextToButton(KoLumoSelectionItemView& entry, const std::string& adk);

protected:
    void DoAwake() override;

private:
    std::shared_ptr<platform::SceneObject> _buttonPanel;
    std::shared_ptr<platform::SceneObject> _profileTemplate;
};

class KoStateLumoAdkSelectionDialog final : public KoTwoButtonDialogState<KoLumoAdkSelectionDialogView>,
                                            public KoLumoAdkSelectionDialogTokens {
public:
    static constexpr const char* Name = "KoStateLumoAdkSelectionDialog";
    static constexpr const char* ResolveLoopName = "Resolve ADK Conflict";
    // The dialog selected another ADK than the one in use.
    static const KoSentinel* const UpdatedPlayerData;

    // Asserts that conflicts wait to be resolved, and takes them.
    KoStateLumoAdkSelectionDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    const std::shared_ptr<KoAdkConflictEntry>& SelectedAdkEntry() const noexcept { return _selectedAdkEntry; }

protected:
    void ActivateDialogView(KoLumoAdkSelectionDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    static KoStateLumoAdkSelectionDialog* Live(const VoStateRef& life) {
        return static_cast<KoStateLumoAdkSelectionDialog*>(life.Get());
    }
    static VoCoroutineSequence ResolveAdkConflict(VoStateRef life, std::shared_ptr<KoAdkConflictEntry> entry);

    KoAdkConflicts _adkConflictData;
    std::shared_ptr<KoAdkConflictEntry> _selectedAdkEntry;
    // A confirmed copy is being resolved: other choices wait for its failure.
    bool _resolving = false;
    // The resolution's task while the wait dialog shows it.
    std::weak_ptr<KoBackgroundTask> _resolveWait;
};
