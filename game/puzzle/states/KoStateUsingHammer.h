#pragma once
// The hammer's blow: one hammer leaves the stock (none with infinite
// hammers), the rules hit the square, the square plays its blow (the right
// hand swing from column 3 on), the match replays, the neighbouring groups
// are pushed away from the square, and the drop follows.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateUsingHammer>(), VoPointInt2d(2, 5));
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMatchController;
class KoMoveResults;

class KoStateUsingHammer final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "Using Hammer";
    static constexpr const char* LoopName = "Animate Matching with Hammer";
    // From this column on the square plays the right-hand blow.
    static constexpr int RightHandColumn = 3;
    // The push on each neighbour: the unit direction times both factors.
    static constexpr float PushForce = 16.0f;
    static constexpr float PushFactor = 2.0f;

    KoStateUsingHammer();
    ~KoStateUsingHammer() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    VoPointInt3d HammeredSquare() const noexcept { return _hammeredSquare; }

private:
    static VoCoroutineSequence AnimateMatchingWithHammer(VoStateRef life);
    void PushNeighbours();

    KoMoveResults* _hammerResults = nullptr;
    VoPointInt3d _hammeredSquare;
    std::shared_ptr<KoMatchController> _matchController;
};
