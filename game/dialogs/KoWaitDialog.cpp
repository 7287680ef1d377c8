#include "game/dialogs/KoWaitDialog.h"

#include "game/backend/KoBackEnd.h"

void KoWaitDialogView::DoAwake() {
    VoAssert::IsNotNull(_spinner.Get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateWaitDialog::KoStateWaitDialog(std::shared_ptr<KoBackgroundTask> task)
    : KoDialogState(Name, KoDialogSceneOf(&KoDialogScenes::WaitDialog, "WaitDialog")), _task(std::move(task)) {
    VoAssert::IsNotNull(_task.get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateWaitDialog::KoStateWaitDialog(CheckIfCompleteCallback checkIfComplete)
    : KoDialogState(Name, KoDialogSceneOf(&KoDialogScenes::WaitDialog, "WaitDialog")),
      _checkIfComplete(std::move(checkIfComplete)) {
    VoAssert::IsTrue(static_cast<bool>(_checkIfComplete), "Expected object to not be null.");
}

VoYieldInstruction* KoStateWaitDialog::PostTransitionIn() {
    if (_task && _task->State() == KoBackgroundTask::TaskState::NotStarted) KoBackEnd::Instance().StartTask(_task);
    StartLoop(VoUpdateLoop([life = Ref()]() { return Monitor(life); }), Name, false, VoLoopPhase::Update);
    return VoYield::Continue();
}

VoYieldInstruction* KoStateWaitDialog::Monitor(const VoStateRef& life) {
    auto* self = static_cast<KoStateWaitDialog*>(life.Get());
    if (self == nullptr) return VoYield::Stop();
    // A pop ends its chain: nothing may follow it, so the loop stops on its
    // next step instead, while the way out runs.
    if (self->_closing) return VoYield::Stop();
    if (self->_task) {
        if (self->_task->IsComplete()) {
            self->_closing = true;
            return self->CloseDialog(self->_task);
        }
    } else if (!self->_checkIfComplete || self->_checkIfComplete()) {
        // A wait without a check would never end: it closes as a completed one.
        self->_closing = true;
        return self->CloseDialog();
    }
    return VoYield::Continue();
}
