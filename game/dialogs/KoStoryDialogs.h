#pragma once
// Three small dialogs of the story flow:
// - the museum intro plays its intro animation and hands the task sequence
//   back when the player dismisses it;
// - the name entry asks for the player's name, refuses names that hold a
//   banned string (or are too long, hold control characters or are not
//   valid text) by emptying the field, and stores the accepted name;
// - the coming-soon notice ("Welcome Dialog"), with a play button unless no
//   main-path level is left; opened from the map's buttons it takes the map
//   HUDs out while it shows.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateNameEntryDialog>(), sequence);
//     co_yield VoStateYield::PushState(std::make_shared<KoStateComingSoonDialog>(), KoStateComingSoonDialog::OutOfLevelsObject);
//
// Main thread only.

#include <memory>
#include <string>

#include "game/dialogs/KoAnimationPlayingDialogView.h"
#include "game/dialogs/KoDialogState.h"

class KoMainHudView;
class KoMapBottomHudView;
class KoTaskSequence;

class KoMuseumIntroDialogView final : public KoAnimationPlayingDialogView {
public:
    using KoAnimationPlayingDialogView::KoAnimationPlayingDialogView;
};

class KoStateMuseumIntroDialog final : public KoDialogState<KoMuseumIntroDialogView> {
public:
    static constexpr const char* Name = "Museum Intro Dialog";
    static constexpr const char* MainAnimationLoopName = "Run main animation";

    KoStateMuseumIntroDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

protected:
    void ActivateDialogView(KoMuseumIntroDialogView& view) override { view.Activate(); }

private:
    static VoCoroutineSequence RunMainAnimation(VoStateRef life);

    std::shared_ptr<KoTaskSequence> _sequence;
};

class KoNameEntryDialogView final : public KoTwoButtonDialogView {
public:
    KoNameEntryDialogView(References buttons, std::shared_ptr<platform::InputField> nameInputField)
        : KoTwoButtonDialogView(std::move(buttons)), _nameInputField(std::move(nameInputField)) {}

    platform::InputField* NameInputField() const noexcept { return _nameInputField.get(); }
    // Every button enabled, then the action button as the text allows.
    void EnableButtons() override;
    // The action button is interactable exactly while the text is not empty.
    void InputChanged();

protected:
    void DoAwake() override;

private:
    std::shared_ptr<platform::InputField> _nameInputField;
};

class KoStateNameEntryDialog final : public KoTwoButtonDialogState<KoNameEntryDialogView> {
public:
    static constexpr const char* Name = "Name Entry Dialog";
    static constexpr const char* FtueStep = "00_name_entry_tutorial";
    static constexpr const char* BannedNameWarning = "Name contains banned string.";
    // Longest name taken, in characters.
    static constexpr int MaxNameLength = 24;

    KoStateNameEntryDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // False, with the warning logged, for a name that holds an entry of the
    // banned-words list, is longer than MaxNameLength, holds a control
    // character or is not valid UTF-8.
    static bool IsNameValid(const std::string& name);
    const std::string& SavedInputText() const noexcept { return _savedInputText; }

protected:
    void ActivateDialogView(KoNameEntryDialogView& view) override;

private:
    void NameTextChanged(const std::string& text);
    VoYieldInstruction* SubmitName();

    std::string _savedInputText;
    std::shared_ptr<KoTaskSequence> _sequence;
};

class KoComingSoonDialogView final : public KoTwoButtonDialogView {
public:
    KoComingSoonDialogView(References buttons, std::shared_ptr<VoUIText> descriptionText)
        : KoTwoButtonDialogView(std::move(buttons)), _descriptionText(std::move(descriptionText)) {}

    VoUIText* DescriptionText() const noexcept { return _descriptionText.get(); }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<VoUIText> _descriptionText;
};

class KoStateComingSoonDialog final : public KoTwoButtonDialogState<KoComingSoonDialogView> {
public:
    static constexpr const char* Name = "Welcome Dialog";
    // What the map's start-puzzle button passes when no main-path level is left.
    static const KoSentinel* const OutOfLevelsObject;

    KoStateComingSoonDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    bool FromHudButton() const noexcept { return _fromHudButton; }
    bool FromLevelButton() const noexcept { return _fromLevelButton; }
    bool SkipHudRestore() const noexcept { return _skipHudRestore; }

protected:
    void ActivateDialogView(KoComingSoonDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    bool _skipHudRestore = false;
    bool _fromHudButton = false;
    bool _fromLevelButton = false;
    std::weak_ptr<KoMainHudView> _topHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};

// Lowered ASCII letters; other bytes unchanged.
std::string KoLowerAscii(std::string text);
