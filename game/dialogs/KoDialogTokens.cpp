/*
 * Defines the token pointers that dialogs compare by address. Most point at sentinels in the
 * unnamed namespace below; the others copy the pointers of the download wall and the splash
 * screen, so either name matches in KoIsToken.
 */
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoAccountDialogTokens.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateSplashScreen.h"

namespace {
// KoIsToken never reads the text: two sentinels with equal text would still be different tokens.
const KoSentinel androidBackButtonPressed{"AndroidBackButtonPressed"};
const KoSentinel comingSoonObject{"ComingSoonObject"};
const KoSentinel customTransitionsObject{"CustomTransitionsObject"};
const KoSentinel puzzleQuitButtonPressed{"PuzzleQuitButtonPressed"};
const KoSentinel lockedJournalTabPressed{"LockedJournalTabPressed"};
const KoSentinel resetButtonPressed{"ResetButtonPressed"};
const KoSentinel logoutButtonPressed{"LogoutButtonPressed"};
const KoSentinel adkSelectionButtonPressed{"AdkSelectionButtonPressed"};
}  // namespace

// The address of a static object is a constant, so this pointer is set before any dynamic
// initialisation runs.
const KoSentinel* const KoDialogOpenerTokens::AndroidBackButtonPressed = &androidBackButtonPressed;
const KoSentinel* const KoDialogOpenerTokens::ComingSoonObject = &comingSoonObject;
const KoSentinel* const KoDialogOpenerTokens::CustomTransitionsObject = &customTransitionsObject;
const KoSentinel* const KoDialogOpenerTokens::PuzzleQuitButtonPressed = &puzzleQuitButtonPressed;
// The download wall's own: the map hub hands them on as the wall gave them.
const KoSentinel* const KoDialogOpenerTokens::CancelDownloadObject = KoStateDownloadWall::CancelDownloadObject;
// A sentinel made here instead would have another address and would not match the one the wall
// hands out.
const KoSentinel* const KoDialogOpenerTokens::DownloadMapFailedObject = KoStateDownloadWall::DownloadMapFailedObject;
const KoSentinel* const KoDialogOpenerTokens::DownloadPuzzleFailedObject =
    KoStateDownloadWall::DownloadPuzzleFailedObject;
// The splash's own: the one it opens the download-failed dialog with.
const KoSentinel* const KoDialogOpenerTokens::AppSplashObject = KoStateSplashScreen::AppSplashObject;
const KoSentinel* const KoDialogOpenerTokens::LockedJournalTabPressed = &lockedJournalTabPressed;

// Reset and logout need separate objects; sharing one would make the two results indistinguishable
// to the state below.
const KoSentinel* const KoOptionsDialogTokens::ResetButtonPressed = &resetButtonPressed;
const KoSentinel* const KoOptionsDialogTokens::LogoutButtonPressed = &logoutButtonPressed;
const KoSentinel* const KoLumoAdkSelectionDialogTokens::AdkSelectionButtonPressed = &adkSelectionButtonPressed;
