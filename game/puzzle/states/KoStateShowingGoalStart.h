#pragma once
// Presents the current goal in the goal flash dialog at the start of a
// level and whenever the goal chain advances, then goes on to the reel
// laser check (or the queued patterns). The player may spin while it still
// shows: the presentation is cut short and the dialog closes on the master
// loop runner under the spin. A level whose scripts clear PresentGoal
// passes straight through.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateShowingGoalStart>());

#include <any>
#include <memory>
#include <string>

#include "engine/core/loops/VoLoopHandle.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class IKoGoalFlash;

class KoStateShowingGoalStart final : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "ShowingGoalStart";
    static constexpr const char* MainLoopName = "Run main animation";
    static constexpr const char* TransitionLoopName = "Transition Out";

    KoStateShowingGoalStart();
    ~KoStateShowingGoalStart() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    void DoStop(const std::string& nextStateName) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;

    void DisposeMainLoopHandle();
    bool AutoClosing() const noexcept { return _autoClosing; }
    bool TransitionOutRunning() const noexcept { return _transitionHandle->Running; }

private:
    // Whether the transition-out loop runs; shared with the loop, which
    // outlives the state. The loop keeps no handle of its own: one made after
    // a loop that ended in its first step would never be released.
    struct TransitionHandle {
        bool Running = false;
    };

    static VoCoroutineSequence MainAnimation(VoStateRef life);
    static VoCoroutineSequence TransitionOut(std::shared_ptr<IKoGoalFlash> flash,
                                             std::shared_ptr<TransitionHandle> handle);
    static KoStateShowingGoalStart* Live(const VoStateRef& life);

    VoLoopHandleCreator StartTransitionOut();
    void ApplyGoalPresentButtons();
    // Checking the reel laser, or the queued patterns first.
    VoYieldRef<> Leave();

    std::shared_ptr<IKoGoalFlash> _goalFlashDialog;
    VoLoopHandle* _mainLoopHandle = nullptr;
    bool _autoClosing = false;
    std::shared_ptr<TransitionHandle> _transitionHandle = std::make_shared<TransitionHandle>();
};
