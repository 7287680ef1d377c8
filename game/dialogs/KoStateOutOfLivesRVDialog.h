#pragma once
// The offer of a rewarded video when a lost or abandoned attempt leaves the
// player with no life. It replaces the state at the bottom of the stack:
// a rewarded video leads to the retry offer, cancel ends the puzzle.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateOutOfLivesRVDialog>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/dialogs/KoContinueDialog.h"
#include "game/dialogs/KoDialogState.h"

class KoPuzzleController;

class KoStateOutOfLivesRVDialog final : public KoTwoButtonDialogState<KoOutOfLivesRVDialogView> {
public:
    static constexpr const char* Name = "Out Of Lives RV Dialog";
    // Handed to the puzzle end on cancel; not the continue offer's object.
    static const KoSentinel* const OutOfLivesObject;

    // On the game config's OutOfLivesRVDialog scene.
    KoStateOutOfLivesRVDialog();
    explicit KoStateOutOfLivesRVDialog(std::shared_ptr<VoScene> scene);

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Ends the puzzle; nothing is counted.
    VoYieldInstruction* HandleCancelAttempt();

protected:
    void ActivateDialogView(KoOutOfLivesRVDialogView& view) override { view.Activate(); }

private:
    std::shared_ptr<KoPuzzleController> _controller;
};
