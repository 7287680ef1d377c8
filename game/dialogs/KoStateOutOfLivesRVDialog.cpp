/*
 * Offers a rewarded video and routes its outcome. The action button pushes the video state on top
 * of this one, and the result comes back through DoResume, where a completed video starts the
 * retry dialog. The cancel buttons and the Escape key share one exit, which starts the puzzle end
 * with this dialog's own sentinel. Both exits wait for the out transition before the next state
 * starts.
 */
#include "game/dialogs/KoStateOutOfLivesRVDialog.h"

#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/backend/KoStateShowingRewardedVideo.h"
#include "game/dialogs/KoStateShowingRetryDialog.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/views/KoPuzzleController.h"

const KoSentinel* const KoStateOutOfLivesRVDialog::OutOfLivesObject = KoPuzzleSentinels::OutOfLivesRVDialogOutOfLives;

KoStateOutOfLivesRVDialog::KoStateOutOfLivesRVDialog()
    : KoStateOutOfLivesRVDialog(KoDialogSceneOf(&KoDialogScenes::OutOfLivesRVDialog, "OutOfLivesRVDialog")) {}

KoStateOutOfLivesRVDialog::KoStateOutOfLivesRVDialog(std::shared_ptr<VoScene> scene)
    : KoTwoButtonDialogState(Name, std::move(scene)) {}

VoYieldInstruction* KoStateOutOfLivesRVDialog::DoStart(const std::string& previousStateName,
                                                       const std::any& dataFromPrevState) {
    // The controller may be absent. _controller then stays null, and DoResume falls back to the
    // ordinary retry dialog.
    if (VoGlobals::Instance().Contains<KoPuzzleController>())
        _controller = VoGlobals::Instance().Get<KoPuzzleController>();
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

VoYieldInstruction* KoStateOutOfLivesRVDialog::DoProcessButtonClick(IVoButton* button) {
    KoOutOfLivesRVDialogView* view = DialogView();
    if (view != nullptr && button != nullptr) {
        if (button == view->ActionButton()) {
            // Pushed, not started: the offer has to stay beneath the video to receive the result
            // in DoResume.
            return VoStateYield::PushState(
                std::make_shared<KoStateShowingRewardedVideo>(),
                std::vector<std::any>{std::string(KoRewardedVideoManager::OutOfLivesPlacement), false});
        }
        // The dialog lies at the bottom of the stack: a close would pop the
        // last state, so every cancel ends the puzzle.
        if (button == view->CancelButton() || button == view->InvisibleCancelButton()) return HandleCancelAttempt();
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateOutOfLivesRVDialog::DoProcessKeys() {
    // Tested ahead of the base class, so that Escape takes the same exit as the cancel buttons.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return HandleCancelAttempt();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateOutOfLivesRVDialog::HandleCancelAttempt() {
    return WaitForTransitionOut() + VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>(), OutOfLivesObject);
}

VoYieldInstruction* KoStateOutOfLivesRVDialog::DoResume(const std::string& previousStateName,
                                                        const std::any& dataFromPrevState) {
    // A video that did not complete earns no retry; the base class handles the return to the
    // offer.
    if (!KoStateShowingRewardedVideo::IsComplete(dataFromPrevState))
        return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
    const KoGameLogic* logic = _controller ? _controller->GameLogic() : nullptr;
    // Both cases start the same retry state and differ in the scene it shows. Without a controller
    // or its logic the level counts as not hard.
    std::shared_ptr<VoState> retry = logic != nullptr && logic->IsHardLevel()
                                         ? std::make_shared<KoStateShowingRetryDialog>(KoDialogSceneOf(
                                               &KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog"))
                                         : std::make_shared<KoStateShowingRetryDialog>();
    return WaitForTransitionOut() + VoStateYield::StartState(std::move(retry));
}
