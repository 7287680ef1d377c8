#pragma once
// Leaves a puzzle level, whatever the reason: tears down what the entry set
// up (the controller leaves the globals with its game logic, the level
// configs are unloaded), records an abandoned level, plays the screen's exit
// transitions and switches back to the player's map with the data it got
// (a puzzle sentinel or none), which the map set-up hands to the hub.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>(), KoPuzzleSentinels::LevelQuit);

#include <any>
#include <string>

#include "engine/core/states/VoState.h"

class KoStatePuzzleEnd final : public VoState {
public:
    static constexpr const char* StateName = "End Puzzle";

    KoStatePuzzleEnd();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
};
