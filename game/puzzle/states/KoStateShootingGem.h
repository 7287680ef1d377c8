#pragma once
// A legal shot: the rules move the reel gem onto the touched cell, and the
// gem flies there from its reel in the time a shot into row 3 of its column
// takes, so every row is reached equally fast. It lands on an empty cell,
// covers the group there (whose pieces finish their covered look as it
// lands) or merges into it; then the match follows.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShootingGem>(), VoPointInt2d(3, 4));
//
// Main thread only.

#include <any>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Ref.h"

class KoGemGroupView;
class KoMoveResults;

class KoStateShootingGem final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateShootingGem";
    static constexpr const char* FlyLoopName = "Fly Gem To Point";
    // The row whose distance from the reels sets every shot's flight time.
    static constexpr int ReferenceRow = 3;

    // How the shot gem meets the cell.
    enum class Landing { Empty, Cover, Merge };

    KoStateShootingGem();
    ~KoStateShootingGem() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // A quit confirmed in flight, with the retry to follow, gives the views
    // outside the board's grid back to their pool.
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // The landing the shot's result tree describes: a destroyed piece of the
    // shot group is a merge, any other destroyed piece a cover (cover wins).
    static Landing ClassifyLanding(KoMoveResults& shot);

    VoPointInt2d TargetPoint() const noexcept { return _targetPoint; }

private:
    static VoCoroutineSequence FlyGemToPoint(VoStateRef life);

    KoMoveResults* _shootingResults = nullptr;
    VoPointInt2d _targetPoint = VoPointInt2d::Min;
    // While the gem flies: its view, and the covered group's view among the
    // board's stand-in views.
    platform::Ref<KoGemGroupView> _flyingView;
    platform::Ref<KoGemGroupView> _coveredView;
};
