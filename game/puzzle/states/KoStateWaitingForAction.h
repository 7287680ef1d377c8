#pragma once
// The resting state of a turn: the board, reels and HUD are live, the
// buttons follow the level's scripted states and the rules (spin only when
// no shot exists, the hammer after the first spin, the shifter with a real
// reel gem), and a hint shows on the board once the player has been idle.
// A spin reacts to the press; a touch on a board cell previews the shot.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());

#include <any>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoStateWaitingForAction final : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "Waiting For Action";
    static constexpr const char* HintLoopName = "Check for Hint";
    // How often the hint timer is looked at, seconds.
    static constexpr float HintCheckInterval = 0.5f;

    KoStateWaitingForAction();
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;

    // The hint's square back to rest, and the ready-for-combo looks resumed.
    void ClearHint();

private:
    static VoCoroutineSequence CheckForHint(VoStateRef life);
    static KoStateWaitingForAction* Live(const VoStateRef& life);

    void SetButtons();
    bool ShifterUsable() const;
    VoYieldRef<> ToolClicked(KoPuzzleTool tool);
    VoYieldRef<> TriggerTool(KoPuzzleTool tool);
    void ShowHint();

    IVoButton* _continueButton = nullptr;
};
