/*
 * Builds the switch instructions: the three factories differ only in mode, and each goes through
 * Make, which fills a created instruction by way of Start.
 */
#include "engine/core/states/VoStateYield.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/states/VoState.h"

void VoStartState::Start(std::shared_ptr<VoState> state, VoStartStateMode mode, std::any dataForNextState) {
    if (mode == VoStartStateMode::Pop) {
        VoAssert::IsTrue(state == nullptr, "state must be null for a Pop.");
    } else {
        VoAssert::IsNotNull(state.get(), "state must not be null for a Start or Push.");
    }
    // The fields are stored whatever the check found; p_SwitchStates refuses a Replace or Push
    // whose state is null.
    State = std::move(state);
    Mode = mode;
    DataForNextState = std::move(dataForNextState);
}

// Puts back the defaults, so that an instruction kept for reuse neither holds a state alive nor
// carries old data into its next use.
void VoStartState::ResetFields() {
    State.reset();
    Mode = VoStartStateMode::Replace;
    DataForNextState.reset();
}

namespace {

VoYieldRef<VoStartState> Make(std::shared_ptr<VoState> state, VoStartStateMode mode, std::any data) {
    VoStartState* instruction = VoStartState::Create();
    instruction->Start(std::move(state), mode, std::move(data));
    return instruction;
}

}  // namespace

VoYieldRef<VoStartState> VoStateYield::StartState(std::shared_ptr<VoState> state, std::any dataForNextState) {
    return Make(std::move(state), VoStartStateMode::Replace, std::move(dataForNextState));
}

VoYieldRef<VoStartState> VoStateYield::PushState(std::shared_ptr<VoState> state, std::any dataForNextState) {
    return Make(std::move(state), VoStartStateMode::Push, std::move(dataForNextState));
}

VoYieldRef<VoStartState> VoStateYield::PopState(std::any dataForNextState) {
    return Make(nullptr, VoStartStateMode::Pop, std::move(dataForNextState));
}
