/*
 * Registers creators for dialogs that lower code asks for without knowing their types.
 */
#include "game/dialogs/KoFlowDialogs.h"

#include <memory>
#include <string>

#include "game/backend/KoStateShowingRewardedVideo.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoNoticeDialogs.h"
#include "game/meta/KoFlowNeighbours.h"

void KoFlowDialogs::Install() {
    // Makes a new state per call: this dialog's skip flags are set but never cleared, so a reused
    // one would carry over an earlier opening's flags.
    KoFlowStates::SetDownloadFailedDialogFactory([] { return std::make_shared<KoStateDownloadFailedDialog>(); });
    KoFlowStates::SetErrorDialogFactory([](const std::string& title, const std::string& message) {
        return std::make_shared<KoStateErrorDialog>(title, message);
    });
    KoDialogFactory::Set(std::make_shared<KoGameDialogFactory>());
    KoStateShowingRewardedVideo::SetVideoRewardDialogFactory(
        [] { return std::make_shared<KoStateVideoRewardDialog>(); });
}
