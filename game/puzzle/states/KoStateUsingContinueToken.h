#pragma once
// Applies a bought continue on the board: the rules add the continue's moves
// and place its bursts, the move counter shows the new count, the pieces the
// bursts replaced leave and the bursts appear; then back to waiting.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateUsingContinueToken>());
//
// Main thread only.

#include <any>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMoveResults;
class VoCoroutineSequence;

class KoStateUsingContinueToken final : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "Using Continue Token";
    static constexpr const char* SpinGainedLoopName = "Run spin gained animations";

    KoStateUsingContinueToken();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

protected:
    VoYieldRef<> ActivateReadyForCombo() const;

private:
    static VoCoroutineSequence RunSpinGainedAnimation(VoStateRef life);
    static KoStateUsingContinueToken* Live(const VoStateRef& life);
};
