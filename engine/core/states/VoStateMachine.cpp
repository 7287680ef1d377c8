/*
 * Runs a stack of states from one coroutine, recording each switch first and carrying it out
 * later. A switch instruction reaches ProcessYieldInstruction, which fills the pending fields and
 * pauses the active state's loops. MainUpdateLoop finds the flag at the top of a pass and calls
 * p_SwitchStates, which changes the stack before it runs the stop, pause, start or resume hooks.
 * In a pass without a switch the active state's input is stepped first, its result is yielded, and
 * only then do its loops run. Hooks are called through guards that log whatever they throw.
 */
#include "engine/core/states/VoStateMachine.h"

#include <typeinfo>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"

namespace {

constexpr std::string_view kTabs = "   ";

std::string NameOf(const VoState* state) { return state != nullptr ? state->GetName() : std::string("null"); }

// A fault in one state's hook must not end the machine's loop (that would
// freeze the game): it is logged and the state counts as having done the hook.
template <class Hook>
void RunHook(VoState* state, Hook&& hook) {
    try {
        hook();
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception, state);
    } catch (...) {
        VoDebug::LogException(std::current_exception(), state);
    }
}

// The same for the hooks that gate the state: a failed one lets it go on at once.
template <class Hook>
VoYieldInstruction* RunGatingHook(VoState* state, Hook&& hook) {
    // The flag tells a hook that returned null from one that threw: the null is passed on as it
    // is, the throw becomes continue-immediately.
    VoYieldInstruction* result = nullptr;
    bool done = false;
    RunHook(state, [&] {
        result = hook();
        done = true;
    });
    return done ? result : VoYield::ContinueImmediately().Get();
}

}  // namespace

VoStateMachineLoopController::VoStateMachineLoopController(std::string_view name, VoStateMachine* machine)
    : VoLoopController(name, false), _machine(machine) {
    VoAssert::IsNotNull(machine, "A state machine controller needs its machine.");
}

void VoStateMachineLoopController::AddExtraLoopStats(VoLoopStats& stats) const {
    // The constructor only records the first state, so there is nothing to add until the first
    // switch has put it on the stack.
    if (_machine == nullptr || !_machine->HasActiveState()) return;
    VoState* state = _machine->TryPeekStateStack();
    state->Loops().GetLoopStats(stats);
    VoLoopDiagnostics::GetLoopStats(state->InputController(), stats);
}

void VoStateMachineLoopController::AppendExtraLogString(std::string& text, std::string_view indentation,
                                                        VoLoopStats::StatsFilter filter,
                                                        std::string_view nameFilter) const {
    if (_machine == nullptr || !_machine->HasActiveState()) return;
    VoState* state = _machine->TryPeekStateStack();
    const std::string nested = std::string(indentation) + std::string(kTabs);
    const char* joint = HasAll(filter, VoLoopStats::StatsFilter::Controllers) ? "\n      " : "";
    text += joint + state->Loops().ToLogString(nested, filter, nameFilter);
    text += joint + VoLoopDiagnostics::ToLogString(state->InputController(), nested, filter, nameFilter);
}

VoStateMachine::VoStateMachine(std::string_view name, std::shared_ptr<VoState> firstState) : _name(name) {
    _stateStack.reserve(3);
    VoAssert::IsNotNullOrEmpty(name, "A state machine needs a name.");
    VoAssert::IsNotNull(firstState.get(), "A state machine needs a first state.");
    // The first state takes the same path as later ones: it is pending with the default mode
    // Replace, and MainUpdateLoop starts it.
    _hasPendingState = true;
    _pendingState = std::move(firstState);
    _controller = std::make_unique<VoStateMachineLoopController>(_name.empty() ? "unnamed" : _name, this);
    _controller->SetYieldProcessor(this);
    VoMasterLoopRunner::Instance().StartController(_controller.get(), VoLoopPhase::Update);
    // The loop gets a weak reference rather than this, because the coroutine can be resumed after
    // the machine has gone.
    _controller->AddLoop(VoCoroutine([life = _life.Ref()] { return MainUpdateLoop(life); }), "State Machine Main Loop");
}

VoStateMachine::~VoStateMachine() {
    _life.Expire();
    // The controller goes first: its loop must not run into a half-destroyed machine.
    _controller.reset();
    // At quit as on a switch: a state whose disposal throws is logged, and
    // the states below it are still disposed.
    while (auto state = TryPopStateStack()) RunHook(state.get(), [&state] { state->Dispose(); });
}

VoState* VoStateMachine::ActiveState() const {
    VoAssert::IsTrue(HasActiveState(), "The state machine has no active state.");
    return TryPeekStateStack();
}

std::shared_ptr<VoState> VoStateMachine::TryPopStateStack() {
    if (_stateStack.empty()) return nullptr;
    // Ownership moves to the caller: the state lives on only as long as the returned pointer, or
    // another owner, holds it.
    std::shared_ptr<VoState> top = std::move(_stateStack.back());
    _stateStack.pop_back();
    return top;
}

VoState* VoStateMachine::TryPeekStateStack() const noexcept {
    return _stateStack.empty() ? nullptr : _stateStack.back().get();
}

VoYieldInstruction* VoStateMachine::ProcessYieldInstruction(VoYieldInstruction* instruction) {
    auto* startState = dynamic_cast<VoStartState*>(instruction);
    if (startState == nullptr) return instruction;
    // There is one pending slot, not a queue: a second request recorded before the switch is
    // performed replaces the first.
    _hasPendingState = true;
    _pendingState = std::move(startState->State);
    _pendingStartStateMode = startState->Mode;
    _dataFromPrevState = std::move(startState->DataForNextState);
    // The pause lasts beyond this pass for a Push: the covered state stays paused until a Pop
    // uncovers it and p_SwitchStates lifts the pause.
    if (VoState* active = TryPeekStateStack()) active->Loops().SetPaused(true);
    // This comes last because the instruction is disposed here; its state and data have to be
    // moved out before.
    return startState->ReplaceAndDispose(VoYield::ContinueImmediately());
}

VoYieldInstruction* VoStateMachine::p_SwitchStates() {
    // Cleared before DoStart or DoResume runs, so that a switch requested from there stays pending
    // for the next pass.
    _hasPendingState = false;
    _switchRefused = false;
    std::shared_ptr<VoState> next = std::move(_pendingState);
    _pendingState.reset();
    const VoStartStateMode mode = _pendingStartStateMode;
    if (mode != VoStartStateMode::Pop && next == nullptr) {
        // A start or push without a state is refused: the stack never holds an
        // absent state, and the active state goes on as before.
        VoAssert::IsNotNull(next.get(), "Invalid switch: no state to start or push.");
        _dataFromPrevState.reset();
        if (VoState* active = TryPeekStateStack()) {
            // Lifts the pause that ProcessYieldInstruction set when it recorded the request;
            // without this the active state's loops would stand still.
            active->Loops().SetPaused(false);
            _switchRefused = true;
        } else {
            VoDebug::WarnProd("State machine is not running any states.");
        }
        return VoYield::Continue();
    }
    const int count = StateCount();
    // Keeps a replaced or popped state alive to the end of this method. The raw pointer previous
    // is used by the hooks after the stack has let go of the state.
    std::shared_ptr<VoState> popped;
    VoState* previous = nullptr;
    switch (mode) {
        case VoStartStateMode::Replace:
            VoAssert::IsTrue(count <= 1,
                             "Invalid Replace: Stack has states started with Push that must be stopped with Pop. "
                             "State={0}",
                             next.get());
            // On the very first start the stack is empty, so this gives null, no stop hook runs
            // and the observer hears "null" as the previous name.
            popped = TryPopStateStack();
            previous = popped.get();
            _stateStack.push_back(next);
            break;
        case VoStartStateMode::Push:
            VoAssert::IsTrue(count >= 1, "Invalid Push: Cannot push onto an empty stack. State={0}", next.get());
            previous = TryPeekStateStack();
            _stateStack.push_back(next);
            break;
        case VoStartStateMode::Pop:
            VoAssert::IsTrue(next == nullptr, "Invalid Pop: Next state must not be explicitly specified. State={0}",
                             next.get());
            VoAssert::IsTrue(count >= 2,
                             "Invalid Pop: Cannot pop an empty stack, or a stack with only 1 state. State={0}",
                             next.get());
            popped = TryPopStateStack();
            previous = popped.get();
            next.reset();
            break;
    }
    // With A below B on the stack, a Pop removes B and the state to resume is A, now on top.
    VoState* nextState = mode == VoStartStateMode::Pop ? TryPeekStateStack() : next.get();
    // Both names are copied before the hooks, since the previous state may be disposed by the time
    // DoStart or DoResume needs its name.
    const std::string previousName = NameOf(previous);
    const std::string nextName = NameOf(nextState);
    if (_switchObserver) _switchObserver(mode, previousName, nextName);

    if (previous != nullptr) {
        if (mode == VoStartStateMode::Push) {
            RunHook(previous, [&] { previous->DoPause(nextName); });
        } else {
            // Two separate guards, so that a state whose DoStop throws is still disposed.
            RunHook(previous, [&] { previous->DoStop(nextName); });
            RunHook(previous, [&] { previous->_DidStop(); });
        }
    }
    // The hooks receive a reference to this local, so a state that needs the data after DoStart or
    // DoResume returns must copy it.
    std::any data = std::move(_dataFromPrevState);
    _dataFromPrevState.reset();
    if (nextState == nullptr) {
        VoDebug::WarnProd("State machine is not running any states.");
        return VoYield::Continue();
    }
    if (mode == VoStartStateMode::Pop) {
        nextState->Loops().SetPaused(false);
        return RunGatingHook(nextState, [&] { return nextState->DoResume(previousName, data); });
    }
    // Set before DoStart, so that loops started there can already yield switch instructions to
    // this machine. A resumed state needs no such step: it got its processor when it was started.
    nextState->Loops().SetYieldProcessor(this);
    nextState->InputController().SetYieldProcessor(this);
    return RunGatingHook(nextState, [&] { return nextState->DoStart(previousName, data); });
}

VoCoroutineSequence VoStateMachine::MainUpdateLoop(VoWeakRef<VoStateMachine> life) {
    int idleCount = 0;
    bool switched = true;
    for (;;) {
        VoYieldInstruction* next = nullptr;
        bool stepLoopsAfter = false;
        {
            // The machine is looked up anew after each yield and the pointer is confined to this
            // block, so none is held while the coroutine is suspended and the machine may be
            // destroyed.
            VoStateMachine* live = life.Get();
            if (live == nullptr) co_return;
            VoStateMachine& machine = *live;
            if (machine._hasPendingState) {
                next = machine.p_SwitchStates();
                // A refused switch leaves the active state as it was.
                if (!machine._switchRefused) switched = true;
            } else if (!machine.HasActiveState()) {
                // Warns on idle passes 0, 1000, 2000 and so on, so an empty machine does not flood
                // the log.
                if (idleCount % 1000 == 0) {
                    VoDebug::WarnProd("Probable infinite loop in state machine.  There is no active or pending state.");
                }
                ++idleCount;
                next = VoYield::Continue();
            } else {
                // Reached only after the instruction from DoStart or DoResume has been yielded. It
                // runs once per performed switch, so a state uncovered by a Pop gets the hook
                // again.
                if (switched) {
                    switched = false;
                    VoState* active = machine.ActiveState();
                    RunHook(active, [active] { active->DoInitializeUpdateLoop(); });
                }
                // The hook above may have led to a switch; the pass then starts over without
                // yielding and performs it at once.
                if (!machine._hasPendingState && machine.HasActiveState()) {
                    VoState* state = machine.ActiveState();
                    state->InputController().StepLoops();
                    // Checked again because stepping the input runs state code, which may have
                    // changed the stack.
                    next = machine.HasActiveState() ? machine.ActiveState()->GetYieldFromInput()
                                                    : VoYield::ContinueImmediately().Get();
                    stepLoopsAfter = true;
                } else {
                    continue;
                }
            }
        }
        // If an input handler left a switch instruction, yielding it here makes it pending, and
        // the check below then skips the old state's loops.
        co_yield next;
        if (!stepLoopsAfter) continue;
        {
            VoStateMachine* live = life.Get();
            if (live == nullptr) co_return;
            VoStateMachine& machine = *live;
            if (!machine.HasActiveState() || machine._hasPendingState) continue;
            machine.ActiveState()->Loops().StepLoops(VoLoopPhase::Update);
            // A switch requested by one of these loops is performed straight away, with no yield
            // in between.
            if (!machine.HasActiveState() || machine._hasPendingState) continue;
            idleCount = 0;
        }
        co_yield VoYield::Continue();
    }
}
