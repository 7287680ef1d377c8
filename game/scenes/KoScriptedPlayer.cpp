/*
 * Plays a fixed list of button events against a running state machine, sending at most one step
 * per end of frame. The constructor hooks OnEndOfFrame into the frame driver; that method checks
 * the active state, counts the delay, queues the event and moves on. Steps go strictly in order,
 * so one whose state or button does not turn up holds back those after it.
 */
#include "game/scenes/KoScriptedPlayer.h"

#include "engine/core/states/VoStateMachine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace {
const char* ActionName(KoButtonAction action) {
    switch (action) {
        case KoButtonAction::Press: return "press";
        case KoButtonAction::Release: return "release";
        case KoButtonAction::Click: break;
    }
    return "click";
}

platform::PointerEventKind KindOf(KoButtonAction action) {
    switch (action) {
        case KoButtonAction::Press: return platform::PointerEventKind::Down;
        case KoButtonAction::Release: return platform::PointerEventKind::Up;
        case KoButtonAction::Click: break;
    }
    return platform::PointerEventKind::Click;
}
}  // namespace

KoScriptedPlayer::KoScriptedPlayer(VoStateMachine& machine, std::vector<KoScriptedStep> steps)
    : _machine(&machine), _steps(std::move(steps)) {
    _hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [this] { OnEndOfFrame(); });
}

// The hook captures this, so it has to be removed before the object goes.
KoScriptedPlayer::~KoScriptedPlayer() { platform::FrameDriver::RemoveHook(_hook); }

void KoScriptedPlayer::OnEndOfFrame() {
    if (IsDone() || !_machine->HasActiveState() || _machine->HasPendingState()) return;
    const KoScriptedStep& step = _steps[_next];
    if (_machine->TryPeekStateStack()->GetName() != step.StateName) {
        _waited = 0;
        return;
    }
    // With DelayFrames 2 the checks at counts 0 and 1 return and the third sends. A button still
    // missing then is looked for again at later frame ends, without repeating the delay.
    if (_waited++ < step.DelayFrames) return;
    std::shared_ptr<platform::SceneObject> button = platform::World::Find(step.ButtonName);
    if (!button) return;
    platform::EventSystem::Queue(*button, KindOf(step.Action), {});
    _log.push_back("frame " + std::to_string(platform::Time::GetFrameCount()) + ": " + ActionName(step.Action) + " " +
                   step.ButtonName + " in " + step.StateName);
    ++_next;
    _waited = 0;
}
