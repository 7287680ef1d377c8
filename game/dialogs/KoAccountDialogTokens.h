#pragma once
// The tokens with which the account dialogs open the confirm dialog, so that
// the confirm dialog and its openers agree on them. The dialogs' own states
// are built on these classes.

#include "game/dialogs/KoDialogTokens.h"

class KoStateOptionsDialog {
public:
    // Confirm resetting the player's progress.
    static const KoSentinel* const ResetButtonPressed;
    // Confirm logging out.
    static const KoSentinel* const LogoutButtonPressed;
};

class KoStateLumoAdkSelectionDialog {
public:
    // Confirm the choice of saved account data.
    static const KoSentinel* const AdkSelectionButtonPressed;
};
