#pragma once
// The victory's move conversion: every remaining move becomes a powerup on
// a basic gem of the board, which flies there from the spin button while the
// move counter counts down. The per-move starts span at most
// TotalTimeToConvert seconds. Then the powerups are fired.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryConvertMoves>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/states/KoStateVictoryStep.h"

class KoGemGroupView;
class KoMoveResults;
class VoTemplatePoolManager;

class KoStateVictoryConvertMoves final : public KoStateVictoryStep {
public:
    static constexpr const char* StateName = "KoStateVictoryConvertMoves";
    static constexpr const char* WaitLoopName = "Wait for animations";
    static constexpr const char* FlyLoopName = "Fly gem to board";
    static constexpr float TotalTimeToConvert = 2.0f;
    static constexpr float MaxTimePerMove = 0.25f;

    KoStateVictoryConvertMoves();
    ~KoStateVictoryConvertMoves() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // The seconds between the starts of two moves' conversions.
    static float TimePerMove(int moves);
    // Moves without a piece to convert counted down in one step of the wait:
    // as many as this frame's time holds at the time per move, at least one.
    static int MovesInOneStep(int moves, float timePerMove);
    // Game times at which the flights started, for tests and logs.
    const std::vector<double>& FlightStarts() const noexcept { return _flightStarts; }

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);
    static VoCoroutineSequence FlyGemToBoard(VoStateRef life);

    KoMoveResults* _convertingResults = nullptr;
    int _movesBeforeConversion = 0;
    VoTemplatePoolManager* _poolManager = nullptr;
    KoGemGroupView* _viewToReplace = nullptr;
    KoGemGroupView* _viewToFly = nullptr;
    std::vector<double> _flightStarts;
};
