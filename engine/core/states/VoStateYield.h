#pragma once
// The state-switch instructions: a state asks the machine for a switch only
// by yielding one of these from a loop or an input handler.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/loops/VoYield.h"

class VoState;

enum class VoStartStateMode : int32_t { Replace = 0, Push = 1, Pop = 2 };

// Marks the instructions the state machine consumes.
template <class T>
class VoStateYieldInstruction : public VoYield::VoPoolableYieldInstruction<T> {};

class VoStartState final : public VoStateYieldInstruction<VoStartState> {
public:
    // Absent for a pop. Held until the machine takes it; a switch that is never
    // performed lets the state go with the instruction.
    std::shared_ptr<VoState> State;
    VoStartStateMode Mode = VoStartStateMode::Replace;
    std::any DataForNextState;

    using VoYieldInstruction::Start;
    // Asserts the state absent for a pop and present otherwise.
    void Start(std::shared_ptr<VoState> state, VoStartStateMode mode, std::any dataForNextState);

    std::string ToString() const override { return "StartState"; }
    // A push may be followed by more instructions; a start or pop ends its chain.
    bool EndsChain() const override { return Mode != VoStartStateMode::Push; }

private:
    void ResetFields() override;
};

class VoStateYield {
public:
    static VoYieldRef<VoStartState> StartState(std::shared_ptr<VoState> state, std::any dataForNextState = {});
    static VoYieldRef<VoStartState> PushState(std::shared_ptr<VoState> state, std::any dataForNextState = {});
    static VoYieldRef<VoStartState> PopState(std::any dataForNextState = {});
};
