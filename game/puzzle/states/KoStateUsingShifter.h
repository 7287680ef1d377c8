#pragma once
// The shifter's swap: the rules move the dragged reel gem into the target
// slot and the gem there (if any) into the start slot, one shifter leaves
// the stock (none with infinite shifters), the displaced gem slides across
// and both settle; then the move ends as every move does, in the game-over
// check.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateUsingShifter>(),
//                                       std::vector<VoPointInt2d>{start, target});
//
// Main thread only.

#include <any>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMoveResults;

class KoStateUsingShifter final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "Using Shifter";
    static constexpr const char* LoopName = "Animate Shifting Gems";
    // Slide speed of the displaced gem, world units per second.
    static constexpr float _displacedSlideSpeed = 20.0f;

    KoStateUsingShifter();
    ~KoStateUsingShifter() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // The swap's result tree while it animates; null afterwards.
    const KoMoveResults* ShifterResults() const noexcept { return _shifterResults; }

private:
    static VoCoroutineSequence AnimateShiftingGems(VoStateRef life);

    KoMoveResults* _shifterResults = nullptr;
};
