#pragma once
// Runs the game's flow as a stack of states. Its loop "State Machine Main
// Loop" runs in the master runner's Update phase: each pass performs a pending
// switch, then steps the active state's input and its own Update loops. Only
// the top state is stepped. The machine owns the states on its stack.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/VoWeakRef.h"
#include "engine/core/loops/IVoCustomYieldInstructionProcessor.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoLoopStats.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateYield.h"

class VoStateMachine;
class VoCoroutineSequence;

// The controller that runs the machine's loop; its statistics and dump take in
// the active state's runner and input controller.
class VoStateMachineLoopController : public VoLoopController, public IVoLoopDiagnosticsSource {
public:
    VoStateMachineLoopController(std::string_view name, VoStateMachine* machine);

    void AddExtraLoopStats(VoLoopStats& stats) const override;
    void AppendExtraLogString(std::string& text, std::string_view indentation, VoLoopStats::StatsFilter filter,
                              std::string_view nameFilter) const override;

private:
    VoStateMachine* _machine;  // owns this controller
};

class VoStateMachine : public IVoCustomYieldInstructionProcessor {
public:
    // The first state is started on the first Update step after this.
    VoStateMachine(std::string_view name, std::shared_ptr<VoState> firstState);
    ~VoStateMachine() override;
    VoStateMachine(const VoStateMachine&) = delete;
    VoStateMachine& operator=(const VoStateMachine&) = delete;

    const std::string& Name() const noexcept { return _name; }
    bool HasActiveState() const noexcept { return !_stateStack.empty(); }
    // The top state; asserted present, null when there is none.
    VoState* ActiveState() const;
    std::shared_ptr<VoState> TryPopStateStack();
    VoState* TryPeekStateStack() const noexcept;
    int StateCount() const noexcept { return static_cast<int>(_stateStack.size()); }
    bool HasPendingState() const noexcept { return _hasPendingState; }

    // Takes switch instructions: records the switch, pauses the active
    // state's loops and answers continue-immediately in the instruction's place.
    VoYieldInstruction* ProcessYieldInstruction(VoYieldInstruction* instruction) override;
    // Performs the pending switch; returns what the machine's loop yields next.
    VoYieldInstruction* p_SwitchStates();

    VoLoopController& Controller() noexcept { return *_controller; }

    // Hears every switch as it is performed, before the hooks run: the mode,
    // the state that stops or pauses and the one that starts or resumes
    // ("null" for none). Null to stop.
    using SwitchObserver =
        std::function<void(VoStartStateMode mode, const std::string& previous, const std::string& next)>;
    void SetSwitchObserver(SwitchObserver observer) { _switchObserver = std::move(observer); }

private:
    static VoCoroutineSequence MainUpdateLoop(VoWeakRef<VoStateMachine> life);

    std::string _name;
    VoLifeToken<VoStateMachine> _life{this};
    std::vector<std::shared_ptr<VoState>> _stateStack;
    std::any _dataFromPrevState;
    bool _hasPendingState = false;
    VoStartStateMode _pendingStartStateMode = VoStartStateMode::Replace;
    std::shared_ptr<VoState> _pendingState;
    bool _switchRefused = false;
    std::unique_ptr<VoStateMachineLoopController> _controller;
    SwitchObserver _switchObserver;
};
