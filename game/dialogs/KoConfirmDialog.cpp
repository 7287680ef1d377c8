/*
 * Shows one confirmation scene with the texts of whichever of six questions the opener asked.
 * DoStart turns the opener's token into one flag. ActivateDialogView later looks for the first set
 * flag and uses its position to pick a row of kGroups, whose member pointers select four texts of
 * the view's KoConfirmDialogTextChoices. GetDisplayTextInfo walks the same table, so the texts it
 * reports are the ones the dialog can show. The flag list in ActivateDialogView and the rows of
 * kGroups must therefore keep the same order.
 */
#include "game/dialogs/KoConfirmDialog.h"

#include "engine/presentation/VoSimpleTextKeySuggestion.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/dialogs/KoAccountDialogTokens.h"
#include "game/meta/KoStateMainMap.h"

namespace {

// A row holds pointers to members, not texts, so the constant table works with any
// KoConfirmDialogTextChoices object through this->* or choices->*.
struct Group {
    // Joined with "Title" or "Body" to form the suggested key, so "Reset" gives "ResetTitle" and
    // "ResetBody".
    const char* Prefix;
    VoDisplayText KoConfirmDialogTextChoices::*Title;
    VoDisplayText KoConfirmDialogTextChoices::*Body;
    VoDisplayText KoConfirmDialogTextChoices::*Quit;
    VoDisplayText KoConfirmDialogTextChoices::*Cancel;
    // The button keys are handed over whole, without the prefix, which lets several groups share
    // "Common.YesBtn".
    const char* QuitKey;
    const char* CancelKey;
};

using C = KoConfirmDialogTextChoices;
// In field order, which is also the order in which a set flag picks its group.
constexpr Group kGroups[] = {
    {"Reset", &C::ResetTitle, &C::ResetBody, &C::ResetQuitBtn, &C::ResetCancelBtn, "Common.YesBtn", "Common.NoBtn"},
    {"Logout", &C::LogoutTitle, &C::LogoutBody, &C::LogoutQuitBtn, &C::LogoutCancelBtn, "Common.YesBtn",
     "Common.NoBtn"},
    {"SelectAdk", &C::SelectAdkTitle, &C::SelectAdkBody, &C::SelectAdkQuitBtn, &C::SelectAdkCancelBtn, "Common.YesBtn",
     "Common.NoBtn"},
    {"CancelDownload", &C::CancelDownloadTitle, &C::CancelDownloadBody, &C::CancelDownloadQuitBtn,
     &C::CancelDownloadCancelBtn, "Common.YesBtn", "Common.NoBtn"},
    {"QuitGame", &C::QuitGameTitle, &C::QuitGameBody, &C::QuitGameQuitBtn, &C::QuitGameCancelBtn, "Common.QuitBtn",
     "Common.ContinueBtn"},
    {"QuitPuzzle", &C::QuitPuzzleTitle, &C::QuitPuzzleBody, &C::QuitPuzzleQuitBtn, &C::QuitPuzzleCancelBtn,
     "Common.QuitBtn", "Common.ContinueBtn"},
};

std::shared_ptr<IVoTextKeySuggestion> Composed(const std::string& itemKey) {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetItemKey(itemKey);
    return suggestion;
}

// A text without a localisation empties the label, so no wording placed in the scene stays behind.
// A missing label is skipped.
void SetLabel(VoUIText* label, const VoDisplayText& text) {
    if (label != nullptr) label->SetText(text.LocalizedText().value_or(std::string()));
}

}  // namespace

VoDisplayTextInfoList KoConfirmDialogTextChoices::GetDisplayTextInfo() {
    VoDisplayTextInfoList infos;
    // Six groups with four texts each make 24 entries; a new group raises this by four.
    infos.reserve(24);
    for (const Group& group : kGroups) {
        const std::string prefix = group.Prefix;
        infos.push_back(CreateDisplayTextInfo(this->*group.Title, Composed(prefix + "Title")));
        infos.push_back(CreateDisplayTextInfo(this->*group.Body, Composed(prefix + "Body")));
        infos.push_back(
            CreateDisplayTextInfo(this->*group.Quit, std::make_shared<VoSimpleTextKeySuggestion>(group.QuitKey, true)));
        infos.push_back(CreateDisplayTextInfo(this->*group.Cancel,
                                              std::make_shared<VoSimpleTextKeySuggestion>(group.CancelKey, true)));
    }
    return infos;
}

void KoConfirmDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_headerText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_descriptionText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_quitText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_cancelText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_textChoices.Get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateConfirmDialog::KoStateConfirmDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::ConfirmDialog, "ConfirmDialog")) {}

// The flag is set before the base start runs, so it is in place whenever ActivateDialogView reads
// it. The else-if chain sets at most one flag per call.
VoYieldInstruction* KoStateConfirmDialog::DoStart(const std::string& previousStateName,
                                                  const std::any& dataFromPrevState) {
    if (KoIsToken(dataFromPrevState, KoOptionsDialogTokens::ResetButtonPressed)) {
        _resettingProgress = true;
    } else if (KoIsToken(dataFromPrevState, KoOptionsDialogTokens::LogoutButtonPressed)) {
        _loggingOut = true;
    } else if (KoIsToken(dataFromPrevState, KoLumoAdkSelectionDialogTokens::AdkSelectionButtonPressed)) {
        _selectingAdk = true;
    } else if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::CancelDownloadObject)) {
        _cancelingDownload = true;
    } else if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::AndroidBackButtonPressed) ||
               KoStateMainMap::Is(dataFromPrevState, KoStateMainMap::AndroidBackButtonPressed())) {
        // Two different openers report the Android back button, each with its own token type, and
        // both lead to the same question.
        _quittingGame = true;
    } else if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::PuzzleQuitButtonPressed)) {
        _quittingPuzzle = true;
    } else {
        // No flag is set on this path, so ActivateDialogView would find no group and write no
        // label.
        VoAssert::IsTrue(false, "Unsupported confirmation type");
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateConfirmDialog::ActivateDialogView(KoConfirmDialogView& view) {
    view.Activate();
    // Position i here must mean the same kind as kGroups[i]: _cancelingDownload is at index 3, and
    // so is "CancelDownload". The members are declared in another order in the class, so that
    // order is no guide.
    const bool flags[] = {_resettingProgress, _loggingOut,   _selectingAdk,
                          _cancelingDownload, _quittingGame, _quittingPuzzle};
    KoConfirmDialogTextChoices* choices = view.DialogTextChoices();
    // The view is already active at this point; without text choices its labels keep what they
    // held.
    if (choices == nullptr) return;
    for (size_t i = 0; i < std::size(flags); ++i) {
        if (!flags[i]) continue;
        const Group& group = kGroups[i];
        SetLabel(view.HeaderText(), choices->*group.Title);
        SetLabel(view.DescriptionText(), choices->*group.Body);
        SetLabel(view.QuitText(), choices->*group.Quit);
        SetLabel(view.CancelText(), choices->*group.Cancel);
        return;
    }
}
