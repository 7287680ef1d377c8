#pragma once
// The tokens with which the account dialogs open the confirm dialog, so that
// the confirm dialog and its openers agree on them. The dialog states
// (KoStateOptionsDialog, KoStateLumoAdkSelectionDialog) own them by deriving
// from these holders.

#include "game/dialogs/KoDialogTokens.h"

struct KoOptionsDialogTokens {
    // Confirm resetting the player's progress.
    static const KoSentinel* const ResetButtonPressed;
    // Confirm logging out.
    static const KoSentinel* const LogoutButtonPressed;
};

struct KoLumoAdkSelectionDialogTokens {
    // Confirm the choice of saved account data.
    static const KoSentinel* const AdkSelectionButtonPressed;
};
