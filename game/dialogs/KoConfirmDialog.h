#pragma once
// A yes/no confirmation of one of six kinds, chosen by the token the opener
// passes as data. Its name is "Quit Puzzle Dialog" whatever it confirms;
// openers tell the kinds apart by what they passed in. The result is the
// ActionButtonPressed (confirmed) or CancelButtonPressed token of
// KoTwoButtonDialogState<KoConfirmDialogView>.

#include <memory>
#include <string>
#include <vector>

#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoTextChoices.h"
#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

// The localised texts of the six kinds, four each: title, body, confirming
// button, cancel button. Set in the scene.
class KoConfirmDialogTextChoices : public VoTextChoices {
public:
    VoDisplayText ResetTitle, ResetBody, ResetQuitBtn, ResetCancelBtn;
    VoDisplayText LogoutTitle, LogoutBody, LogoutQuitBtn, LogoutCancelBtn;
    VoDisplayText SelectAdkTitle, SelectAdkBody, SelectAdkQuitBtn, SelectAdkCancelBtn;
    VoDisplayText CancelDownloadTitle, CancelDownloadBody, CancelDownloadQuitBtn, CancelDownloadCancelBtn;
    VoDisplayText QuitGameTitle, QuitGameBody, QuitGameQuitBtn, QuitGameCancelBtn;
    VoDisplayText QuitPuzzleTitle, QuitPuzzleBody, QuitPuzzleQuitBtn, QuitPuzzleCancelBtn;

    // One report per text in field order: titles and bodies suggest a key
    // composed with the field's name; button texts a fixed full key.
    VoDisplayTextInfoList GetDisplayTextInfo() override;

protected:
    // Nothing to check.
    void DoValidate() override {}
};

class KoConfirmDialogView : public KoTwoButtonDialogView {
public:
    struct Texts {
        std::shared_ptr<VoUIText> HeaderText;
        std::shared_ptr<VoUIText> DescriptionText;
        std::shared_ptr<VoUIText> QuitText;
        std::shared_ptr<VoUIText> CancelText;
        std::shared_ptr<KoConfirmDialogTextChoices> TextChoices;
    };

    KoConfirmDialogView(References references, Texts texts)
        : KoTwoButtonDialogView(std::move(references)),
          _headerText(texts.HeaderText),
          _descriptionText(texts.DescriptionText),
          _quitText(texts.QuitText),
          _cancelText(texts.CancelText),
          _textChoices(texts.TextChoices) {}

    VoUIText* HeaderText() const noexcept { return _headerText.Get(); }
    VoUIText* DescriptionText() const noexcept { return _descriptionText.Get(); }
    VoUIText* QuitText() const noexcept { return _quitText.Get(); }
    VoUIText* CancelText() const noexcept { return _cancelText.Get(); }
    KoConfirmDialogTextChoices* DialogTextChoices() const noexcept { return _textChoices.Get(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<VoUIText> _headerText;
    platform::Ref<VoUIText> _descriptionText;
    platform::Ref<VoUIText> _quitText;
    platform::Ref<VoUIText> _cancelText;
    platform::Ref<KoConfirmDialogTextChoices> _textChoices;
};

class KoStateConfirmDialog final : public KoTwoButtonDialogState<KoConfirmDialogView> {
public:
    static constexpr const char* Name = "Quit Puzzle Dialog";

    KoStateConfirmDialog();

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    bool QuittingPuzzle() const noexcept { return _quittingPuzzle; }
    bool ResettingProgress() const noexcept { return _resettingProgress; }
    bool CancelingDownload() const noexcept { return _cancelingDownload; }
    bool QuittingGame() const noexcept { return _quittingGame; }
    bool LoggingOut() const noexcept { return _loggingOut; }
    bool SelectingAdk() const noexcept { return _selectingAdk; }

protected:
    void ActivateDialogView(KoConfirmDialogView& view) override;

private:
    bool _quittingPuzzle = false;
    bool _resettingProgress = false;
    bool _cancelingDownload = false;
    bool _quittingGame = false;
    bool _loggingOut = false;
    bool _selectingAdk = false;
};
