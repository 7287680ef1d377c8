#pragma once
// The first state of a won level: loads the roll-up scene beside the puzzle
// screen (the hard one on a hard level), then the goal-completed step.
//
//     co_yield StartNeighbourState(KoPuzzleStateId::VictoryCelebrationStart);
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/states/VoState.h"

class KoPuzzleController;
class VoScene;

class KoStateVictoryCelebrationStart final : public VoState {
public:
    static constexpr const char* StateName = "Victory Celebration Start";
    static constexpr const char* LoadLoopName = "Load Dialog Scene";
    // One star per won level (awarded by the gold award).
    static constexpr int BaseStarAward = 1;

    KoStateVictoryCelebrationStart();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    const std::shared_ptr<VoScene>& DialogScene() const noexcept { return _dialogScene; }

private:
    static VoCoroutineSequence LoadDialogScene(VoStateRef life);

    std::shared_ptr<KoPuzzleController> _controller;
    std::shared_ptr<VoScene> _dialogScene;
};
