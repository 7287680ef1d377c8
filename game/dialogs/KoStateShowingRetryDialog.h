#pragma once
// The start-puzzle dialog in retry mode, shown inside the puzzle screen
// after a lost or abandoned attempt. It replaces the state at the bottom of
// the stack: Play restarts the level in the same screen, cancel gives it up.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingRetryDialog>());
//
// Main thread only.

#include <memory>

#include "game/dialogs/KoStartPuzzleDialog.h"

class KoStateShowingRetryDialog final : public KoStateStartPuzzleDialog {
public:
    // Handed to the puzzle entry when Play restarts the level.
    static const KoSentinel* const LevelRestarted;
    // Handed to the puzzle end when the player gives up.
    static const KoSentinel* const LevelQuit;

    // On the game config's StartPuzzleDialog scene.
    KoStateShowingRetryDialog();
    explicit KoStateShowingRetryDialog(std::shared_ptr<VoScene> scene);

    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    // Leaves for a fresh attempt of the level.
    VoYieldInstruction* GoPlay() override;
    // Counts the abandon and ends the puzzle.
    VoYieldInstruction* HandleCancelAttempt() override;

protected:
    void ActivateDialogView(KoStartPuzzleDialogView& view) override;
};
