#pragma once
// Applies the start boosts the player enabled before the level, in the fixed
// order bomb, rockets, burst, superwild, double reel laser: each banner is
// played, then the pieces the boost covered leave and those it made appear;
// the double laser boosts the reel columns that are empty or hold a
// shootable gem. Then the goal start, or, for boosts the level delayed,
// straight back to waiting.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateIntroducingBoosts>());

#include <any>
#include <memory>
#include <string>

#include "engine/core/states/VoState.h"

class KoBoardView;
class KoMoveResults;
class KoPuzzleController;
class KoPuzzleHudView;
class KoReelView;
class VoCoroutineSequence;

class KoStateIntroducingBoosts final : public VoState {
public:
    static constexpr const char* StateName = "Introduce Boosts";
    static constexpr const char* IntroLoopName = "Run intro animations";

    KoStateIntroducingBoosts();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

private:
    static VoCoroutineSequence BoostRoutine(VoStateRef life);
    static KoStateIntroducingBoosts* Live(const VoStateRef& life);

    // The reel column's boost look; none for a column holding a gem that
    // cannot be shot.
    VoYieldRef<> BoostReel(int column);

    std::shared_ptr<KoPuzzleHudView> _puzzleHudView;
    std::shared_ptr<KoBoardView> _boardView;
    std::shared_ptr<KoReelView> _reelView;
    std::shared_ptr<KoPuzzleController> _controller;
};
