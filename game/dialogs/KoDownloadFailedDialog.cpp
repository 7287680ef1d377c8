/*
 * Reads the opener's token in DoStart into a few flags and a download kind, then hands over to the
 * base dialog. The activation and transition hooks consult those flags to decide what becomes of
 * the cancel object and the bottom HUD. The download kind matters again at the click, where it
 * picks the sentinel the dialog closes with.
 */
#include "game/dialogs/KoDownloadFailedDialog.h"

#include "engine/core/scenes/VoSceneManager.h"
#include "game/meta/KoMapHudViews.h"

namespace {
// The results are the addresses of these two objects, which live as long as the program, so
// openers can hold them freely.
const KoSentinel retryMapDownload{"RetryMapDownload"};
const KoSentinel retryPuzzleDownload{"RetryPuzzleDownload"};
}  // namespace

const KoSentinel* const KoStateDownloadFailedDialog::RetryMapDownload = &retryMapDownload;
const KoSentinel* const KoStateDownloadFailedDialog::RetryPuzzleDownload = &retryPuzzleDownload;

KoStateDownloadFailedDialog::KoStateDownloadFailedDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::DownloadFailedDialog, "DownloadFailedDialog")) {}

VoYieldInstruction* KoStateDownloadFailedDialog::DoStart(const std::string& previousStateName,
                                                         const std::any& dataFromPrevState) {
    // Without a HUD view the weak pointer stays empty, and both transition hooks then continue at
    // once.
    if (VoSceneManager::HasSceneView<KoMapBottomHudView>())
        _bottomHud = VoSceneManager::FindSceneView<KoMapBottomHudView>();
    if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::DownloadMapFailedObject)) {
        // The wall has hidden the HUD already.
        _skipHudDismiss = true;
    } else if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::DownloadPuzzleFailedObject)) {
        // Just the way in is skipped: _skipHudShow stays false, so closing still brings the HUD
        // back.
        _skipHudDismiss = true;
        _downloadType = KoDownloadType::Puzzle;
    } else if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::AppSplashObject)) {
        _fromSplash = true;
        _skipHudDismiss = true;
        _skipHudShow = true;
    }
    // The flags have to be settled before the base start, because the hooks read them.
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateDownloadFailedDialog::ActivateDialogView(KoDownloadFailedDialogView& view) {
    view.Activate();
    // Only the retry stays visible; the invisible cancel area and Escape still cancel.
    if (_fromSplash) {
        if (IVoButton* cancel = view.CancelButton()) {
            if (platform::SceneObject* object = cancel->GetButtonSceneObject()) object->SetActive(false);
        }
    }
}

VoYieldInstruction* KoStateDownloadFailedDialog::StartCustomInTransitions() {
    auto hud = _bottomHud.lock();
    if (_skipHudDismiss || !hud || hud->IsDestroyed()) return VoYield::ContinueImmediately();
    return hud->StartOutTransition();
}

VoYieldInstruction* KoStateDownloadFailedDialog::StartCustomOutTransitions() {
    auto hud = _bottomHud.lock();
    if (_skipHudShow || !hud || hud->IsDestroyed()) return VoYield::ContinueImmediately();
    return hud->StartInTransition();
}

VoYieldInstruction* KoStateDownloadFailedDialog::DoProcessButtonClick(IVoButton* button) {
    KoDownloadFailedDialogView* view = DialogView();
    // The kind stays Map unless the puzzle token came in, so an unknown token also retries the
    // map.
    if (view != nullptr && button != nullptr && button == view->ActionButton())
        return CloseDialog(_downloadType == KoDownloadType::Puzzle ? RetryPuzzleDownload : RetryMapDownload);
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}
