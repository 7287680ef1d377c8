#include "engine/core/states/VoState.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"

VoState::VoState(std::string_view name)
    : _name(name), _loops(std::string(name) + ":Loops"), _inputController(std::string(name) + ":Input", false) {
    _inputController.AddLoop(VoCoroutine([life = Ref()] { return ProcessInput(life); }), "Input");
    _yieldFromInput = VoYield::ContinueImmediately();
}

VoState::~VoState() {
    // Buttons and loop bodies see the state gone from here on.
    _life.Expire();
    VoYieldInstruction::DisposeChain(std::exchange(_yieldFromInput, nullptr));
}

void VoState::StartController(VoLoopController* controller, VoLoopPhase phase) {
    _loops.StartController(controller, phase);
}

VoLoopHandleCreator VoState::StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep,
                                       VoLoopPhase phase) {
    return _loops.StartLoop(std::move(body), loopTag, immediateFirstStep, phase);
}

void VoState::Dispose() {
    _loops.Dispose();
    _inputController.Dispose();
}

VoYieldInstruction* VoState::DoResume(const std::string&, const std::any&) { return VoYield::ContinueImmediately(); }
VoYieldInstruction* VoState::DoProcessKeys() { return VoYield::ContinueImmediately(); }
VoYieldInstruction* VoState::DoProcessButtonClick(IVoButton*) { return VoYield::ContinueImmediately(); }
VoYieldInstruction* VoState::DoProcessButtonPointerDown(IVoButton*) { return VoYield::ContinueImmediately(); }
VoYieldInstruction* VoState::DoProcessButtonPointerUp(IVoButton*) { return VoYield::ContinueImmediately(); }
VoYieldInstruction* VoState::DoProcessButtonPointerEnter(IVoButton*) { return VoYield::ContinueImmediately(); }
VoYieldInstruction* VoState::DoProcessButtonPointerExit(IVoButton*) { return VoYield::ContinueImmediately(); }

void VoState::RegisterButton(IVoButton* button) {
    if (!VoAssert::IsNotNull(button, "Attempt to register a null button.", {}, {}, {}, this)) return;
    button->SetInputManager(Ref());
}

void VoState::Enqueue(const std::shared_ptr<IVoButton>& button, ButtonEventType type) {
    if (!VoAssert::IsNotNull(button.get(), "Button event without a button.", {}, {}, {}, this)) return;
    _pointerEventButtonQueue.push_back(button);
    _pointerEventTypeQueue.push_back(type);
}

void VoState::OnButtonClick(const std::shared_ptr<IVoButton>& button) { Enqueue(button, ButtonEventType::Click); }
void VoState::OnButtonPointerUp(const std::shared_ptr<IVoButton>& button) { Enqueue(button, ButtonEventType::Up); }
void VoState::OnButtonPointerDown(const std::shared_ptr<IVoButton>& button) { Enqueue(button, ButtonEventType::Down); }
void VoState::OnButtonPointerEnter(const std::shared_ptr<IVoButton>& button) {
    Enqueue(button, ButtonEventType::Enter);
}
void VoState::OnButtonPointerExit(const std::shared_ptr<IVoButton>& button) { Enqueue(button, ButtonEventType::Exit); }

VoYieldInstruction* VoState::GetYieldFromInput() {
    VoYieldInstruction* instruction = std::exchange(_yieldFromInput, nullptr);
    return instruction != nullptr ? instruction : VoYield::ContinueImmediately().Get();
}

bool VoState::IsOnlyContinueImmediately(const VoYieldInstruction* instruction) noexcept {
    return VoYieldInstruction::IsOnlyContinueImmediately(instruction);
}

void VoState::StoreYieldFromInput(VoYieldInstruction* instruction) {
    VoYieldInstruction::DisposeChain(std::exchange(_yieldFromInput, instruction));
}

VoYieldInstruction* VoState::Handle(IVoButton* button, ButtonEventType type) {
    // A handler that throws must not end the input loop, or later events
    // would stay queued for ever: it is logged and counts as continue-immediately.
    try {
        return HandleUnguarded(button, type);
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception, this);
    } catch (...) {
        VoDebug::LogException(std::current_exception(), this);
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* VoState::ProcessKeys() {
    try {
        return DoProcessKeys();
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception, this);
    } catch (...) {
        VoDebug::LogException(std::current_exception(), this);
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* VoState::HandleUnguarded(IVoButton* button, ButtonEventType type) {
    switch (type) {
        case ButtonEventType::Enter: return DoProcessButtonPointerEnter(button);
        case ButtonEventType::Down: return DoProcessButtonPointerDown(button);
        case ButtonEventType::Up: return DoProcessButtonPointerUp(button);
        case ButtonEventType::Click: return DoProcessButtonClick(button);
        case ButtonEventType::Exit: return DoProcessButtonPointerExit(button);
    }
    return VoYield::ContinueImmediately();
}

// The state is reached through its life token only: the sequence must not
// outlive it unnoticed. Each pass through the outer loop is one step.
VoCoroutineSequence VoState::ProcessInput(VoStateRef life) {
    for (;;) {
        bool handedOver = false;
        {
            VoState* live = life.Get();
            if (live == nullptr) co_return;
            VoState& state = *live;
            while (!state._pointerEventButtonQueue.empty()) {
                if (state._inputClosed) {
                    state._pointerEventButtonQueue.clear();
                    state._pointerEventTypeQueue.clear();
                    break;
                }
                std::shared_ptr<IVoButton> button = state._pointerEventButtonQueue.front().lock();
                const ButtonEventType type = state._pointerEventTypeQueue.front();
                state._pointerEventButtonQueue.pop_front();
                state._pointerEventTypeQueue.pop_front();
                if (!button) continue;
                state.StoreYieldFromInput(state.Handle(button.get(), type));
                if (!IsOnlyContinueImmediately(state._yieldFromInput)) {
                    handedOver = true;
                    break;
                }
                VoYieldInstruction::DisposeChain(std::exchange(state._yieldFromInput, nullptr));
            }
        }
        if (handedOver) {
            co_yield VoYield::Continue();
            continue;
        }
        bool keysHandedOver = false;
        {
            VoState* live = life.Get();
            if (live == nullptr) co_return;
            VoState& state = *live;
            state.StoreYieldFromInput(state._inputClosed ? VoYield::ContinueImmediately().Get() : state.ProcessKeys());
            if (IsOnlyContinueImmediately(state._yieldFromInput)) {
                state.StoreYieldFromInput(VoYield::ContinueImmediately());
            } else {
                keysHandedOver = true;
            }
        }
        co_yield VoYield::Continue();
        if (!keysHandedOver) continue;
        {
            // The frame after a keys result handles no events.
            VoState* live = life.Get();
            if (live == nullptr) co_return;
            live->StoreYieldFromInput(VoYield::ContinueImmediately());
        }
        co_yield VoYield::Continue();
    }
}
