#pragma once
// While the finger is down on a board cell: the cell's reel spring pulls
// back, the pieces the shot would match shake and the placement guide links
// the reel gem to the cell, following the finger from cell to cell. Lifting
// it on a cell shoots, fires the tappable powerup there or shows the refused
// move; lifting it off the board (or after sliding off a powerup) goes back
// to waiting. The board is not locked, so the cells keep reporting.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingPotentialMove>(), VoPointInt2d(3, 4));

#include <any>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoStateShowingPotentialMove final : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "Showing potential Move";
    static constexpr const char* DelayLoopName = "Show potential move after delay";
    // The finger must rest this long before the preview shows, seconds.
    static constexpr float PreviewDelay = 0.25f;

    KoStateShowingPotentialMove();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonPointerUp(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerEnter(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerExit(IVoButton* button) override;

    VoPointInt2d TargetPoint() const noexcept { return _targetPoint; }
    bool GemsShaking() const noexcept { return _gemsShaking; }

private:
    static VoCoroutineSequence ShowAfterDelay(VoStateRef life);
    static KoStateShowingPotentialMove* Live(const VoStateRef& life);

    void StartGemsShaking();
    VoYieldRef<> StopGemsShaking();
    // Whether the cell is refused for want of a reel gem.
    bool HasNoGemToShoot(VoPointInt2d cell);
    void SetSpring(int column, int state);

    VoPointInt2d _targetPoint = VoPointInt2d::Min;
    bool _gemsShaking = false;
};
