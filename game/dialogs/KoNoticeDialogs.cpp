/*
 * Shows three notices built on the two-button dialog. The video reward state copies its reward at
 * start, writes the gold into the label when the view is activated, and runs the reward animator
 * after the dialog's way in and before its way out. The stars state treats a tap as a cancel,
 * while the not-enough-stars state adds only its name, scene and view and leaves the behaviour to
 * the base.
 */
#include "game/dialogs/KoNoticeDialogs.h"

#include <string>

// -- video reward ---------------------------------------------------------------------------

void KoVideoRewardDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_rewardQuantityText.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_rewardAnimator.get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateVideoRewardDialog::KoStateVideoRewardDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::VideoRewardDialog, "VideoRewardDialog")) {}

VoYieldInstruction* KoStateVideoRewardDialog::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The sender
    // must pass exactly Reward; a map with another quantity type would not match.
    const auto* reward = std::any_cast<Reward>(&dataFromPrevState);
    VoAssert::IsNotNull(reward, "Expected object to not be null.", {}, {}, {}, this);
    // Copied, so the reward outlives the caller's data; without a match _reward stays empty and
    // activation leaves the label alone.
    if (reward != nullptr) _reward = *reward;
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateVideoRewardDialog::ActivateDialogView(KoVideoRewardDialogView& view) {
    view.Activate();
    if (!_reward) return;
    // Only gold is shown; the label keeps its authored text for any other reward.
    for (const auto& [type, quantity] : *_reward) {
        if (type != ConsumableType::Gold) continue;
        if (VoUIText* label = view.RewardQuantityText()) label->SetText(std::to_string(quantity));
    }
}

// A missing view or animator skips the reveal without holding up the dialog.
VoYieldInstruction* KoStateVideoRewardDialog::PostTransitionIn() {
    IKoInOutAnimator* animator = DialogView() != nullptr ? DialogView()->RewardAnimator() : nullptr;
    return animator != nullptr ? animator->StartTransitionIn().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateVideoRewardDialog::PreTransitionOut() {
    IKoInOutAnimator* animator = DialogView() != nullptr ? DialogView()->RewardAnimator() : nullptr;
    return animator != nullptr ? animator->StartTransitionOut().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateVideoRewardDialog::DoProcessKeys() {
    // Handled ahead of the base, so the base does not get to answer this Escape with a result of
    // its own.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return CloseDialog();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateVideoRewardDialog::DoProcessButtonClick(IVoButton* button) {
    KoVideoRewardDialogView* view = DialogView();
    // The null check on the button matters: a null click would otherwise equal the action button
    // of a view that has none set.
    if (view != nullptr && button != nullptr && button == view->ActionButton()) return CloseDialog();
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// -- stars ----------------------------------------------------------------------------------

void KoStarsDialogView::DoAwake() {
    // Not the two-button wake-up: the tap is the only way out.
    if (VoAssert::IsNotNull(_tapAnywhereButton.get(), "Expected object to not be null.", {}, {}, {}, this))
        RegisterButton(_tapAnywhereButton);
}

KoStateStarsDialog::KoStateStarsDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::StarsDialog, "StarsDialog")) {}

VoYieldInstruction* KoStateStarsDialog::DoProcessButtonClick(IVoButton* button) {
    KoStarsDialogView* view = DialogView();
    // The result is the cancel token, so whoever opened the dialog sees a tap as a cancel.
    if (view != nullptr && button != nullptr && button == view->TapAnywhereButton())
        return CloseDialog(CancelButtonPressed);
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// -- not enough stars -----------------------------------------------------------------------

KoStateNotEnoughStarsDialog::KoStateNotEnoughStarsDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::NotEnoughStarsDialog, "NotEnoughStarsDialog")) {}
