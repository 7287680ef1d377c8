#pragma once
// The result and opening tokens the dialogs compare by identity: plain
// objects made once, carried in a dialog's data or result as
// `const KoSentinel*`.
//
//     return CloseDialog(KoStateDownloadFailedDialog::RetryMapDownload);
//     if (KoIsToken(data, KoStateOptionsDialog::LogoutButtonPressed)) ...

#include <any>

#include "game/meta/KoStateAppMain.h"

// True when the data holds exactly that token.
inline bool KoIsToken(const std::any& data, const KoSentinel* token) {
    const auto* held = std::any_cast<const KoSentinel*>(&data);
    return held != nullptr && *held == token;
}

// The tokens with which states built elsewhere (the map hub, the download
// wall, the splash screen, the puzzle states) open these dialogs. They are
// kept here until their owners hold them; an owner then takes the token over
// as its own static and this entry names it.
struct KoDialogOpenerTokens {
    // KoStateMainMap: the Android back key asks to quit the game.
    static const KoSentinel* const AndroidBackButtonPressed;
    // KoStateMainMap: the start-puzzle dialog opened after the coming-soon
    // dialog, or from the to-do dialog (the dialog then takes the map's HUDs
    // out itself).
    static const KoSentinel* const ComingSoonObject;
    static const KoSentinel* const CustomTransitionsObject;
    // KoStatePuzzleBase: the puzzle's quit button.
    static const KoSentinel* const PuzzleQuitButtonPressed;
    // KoStateDownloadWall: confirm cancelling a download; a map or puzzle
    // download failed.
    static const KoSentinel* const CancelDownloadObject;
    static const KoSentinel* const DownloadMapFailedObject;
    static const KoSentinel* const DownloadPuzzleFailedObject;
    // KoStateSplashScreen: the splash opens the download-failed dialog.
    static const KoSentinel* const AppSplashObject;
    // KoStateTodoDialog: a locked tab opens the boost-locked dialog.
    static const KoSentinel* const LockedJournalTabPressed;
};
