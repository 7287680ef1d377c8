#pragma once
// A state of the state machine: one screen, dialog or step of the game's flow.
// Owns its loop runner ("<name>:Loops") and its input controller
// ("<name>:Input", one loop "Input" that handles queued button events).
// Only the Update phase of the runner is stepped, by the machine.

#include <any>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/loops/IVoButton.h"
#include "engine/core/loops/IVoLoopRunner.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoLoopRunner.h"

class VoState;
class VoYieldInstruction;
class VoCoroutineSequence;

class VoState : public IVoLoopRunner {
public:
    enum class ButtonEventType : int32_t { Enter = 0, Down = 1, Up = 2, Click = 3, Exit = 4 };

    ~VoState() override;
    VoState(const VoState&) = delete;
    VoState& operator=(const VoState&) = delete;

    // Disposes the runner's roots, then the input controller.
    virtual void Dispose();
    // The name given at construction.
    virtual std::string GetName() const { return _name; }
    std::string ToString() const { return GetName(); }

    VoLoopRunner& Loops() noexcept { return _loops; }
    const VoLoopRunner& Loops() const noexcept { return _loops; }
    VoLoopController& InputController() noexcept { return _inputController; }
    const VoLoopController& InputController() const noexcept { return _inputController; }
    VoStateRef Ref() const { return _life.Ref(); }

    // Forward to Loops unchanged.
    void StartController(VoLoopController* controller, VoLoopPhase phase = VoLoopPhase::Update) override;
    VoLoopHandleCreator StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep = false,
                                  VoLoopPhase phase = VoLoopPhase::Update) override;

    // Hooks the machine calls.
    virtual VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) = 0;
    virtual void DoInitializeUpdateLoop() {}
    virtual void DoPause(const std::string& nextStateName) {}
    virtual VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState);
    virtual void DoStop(const std::string& nextStateName) {}

    // Input handlers; each result is handed to the machine unless it is only
    // continue-immediately instructions.
    virtual VoYieldInstruction* DoProcessKeys();
    virtual VoYieldInstruction* DoProcessButtonClick(IVoButton* button);
    virtual VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button);
    virtual VoYieldInstruction* DoProcessButtonPointerUp(IVoButton* button);
    virtual VoYieldInstruction* DoProcessButtonPointerEnter(IVoButton* button);
    virtual VoYieldInstruction* DoProcessButtonPointerExit(IVoButton* button);

    // Makes this state the button's input manager.
    void RegisterButton(IVoButton* button);
    // Called by buttons: the event is queued and handled by the input loop.
    // A button destroyed before its turn has its events dropped.
    void OnButtonClick(const std::shared_ptr<IVoButton>& button);
    void OnButtonPointerUp(const std::shared_ptr<IVoButton>& button);
    void OnButtonPointerDown(const std::shared_ptr<IVoButton>& button);
    void OnButtonPointerEnter(const std::shared_ptr<IVoButton>& button);
    void OnButtonPointerExit(const std::shared_ptr<IVoButton>& button);
    int QueuedButtonEvents() const noexcept { return static_cast<int>(_pointerEventButtonQueue.size()); }

    // What becomes of a queued event when a state hands its queue on.
    enum class HandOn { Keep, Pass, PassAndEnd };
    // Moves to `next` (a state about to be started) the events queued here, behind the one
    // being handled, that `choose(button, type)` passes, in their order; the first it answers
    // PassAndEnd is the last moved. The events kept stay here (and go with this state).
    template <class Choose>
    void HandOnQueuedButtonEvents(VoState& next, Choose&& choose);

    // The instruction the last input handler left (a fresh continue-immediately
    // one when none), handed over to the caller.
    VoYieldInstruction* GetYieldFromInput();
    // Present and nothing but continue-immediately instructions, judged from
    // the first link of its chain.
    static bool IsOnlyContinueImmediately(const VoYieldInstruction* instruction) noexcept;

    void _DidStop() { Dispose(); }

protected:
    // The name must be known here: the runner and controller are named after it.
    explicit VoState(std::string_view name);

    // From here on the state takes no input: its queued button events are
    // dropped and its keys are no longer read (a state on its way out).
    void CloseInput() noexcept { _inputClosed = true; }

private:
    static VoCoroutineSequence ProcessInput(VoStateRef life);
    void Enqueue(const std::shared_ptr<IVoButton>& button, ButtonEventType type);
    // The handler or keys result; a handler that throws is logged and gives continue-immediately.
    VoYieldInstruction* Handle(IVoButton* button, ButtonEventType type);
    VoYieldInstruction* HandleUnguarded(IVoButton* button, ButtonEventType type);
    VoYieldInstruction* ProcessKeys();
    // Releases what was stored before.
    void StoreYieldFromInput(VoYieldInstruction* instruction);

    std::string _name;
    VoLifeToken<VoState> _life{this};
    std::deque<std::weak_ptr<IVoButton>> _pointerEventButtonQueue;
    std::deque<ButtonEventType> _pointerEventTypeQueue;
    VoLoopRunner _loops;
    VoLoopController _inputController;
    VoYieldInstruction* _yieldFromInput = nullptr;
    bool _inputClosed = false;
};

template <class Choose>
void VoState::HandOnQueuedButtonEvents(VoState& next, Choose&& choose) {
    for (std::size_t i = 0; i < _pointerEventButtonQueue.size();) {
        std::shared_ptr<IVoButton> button = _pointerEventButtonQueue[i].lock();
        const ButtonEventType type = _pointerEventTypeQueue[i];
        const HandOn what = button ? choose(*button, type) : HandOn::Keep;
        if (what == HandOn::Keep) {
            ++i;
            continue;
        }
        _pointerEventButtonQueue.erase(_pointerEventButtonQueue.begin() + static_cast<std::ptrdiff_t>(i));
        _pointerEventTypeQueue.erase(_pointerEventTypeQueue.begin() + static_cast<std::ptrdiff_t>(i));
        next.Enqueue(button, type);
        if (what == HandOn::PassAndEnd) return;
    }
}
