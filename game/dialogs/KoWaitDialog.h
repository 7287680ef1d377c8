#pragma once
// A blocking wait (a spinner) that stays up until a background task has
// completed, or a completion check says so, and then hands the task back.
// Neither a key nor a button closes it.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateWaitDialog>(task));
//     // DoResume: the result is the task; read its state and result there.

#include <functional>
#include <memory>

#include "engine/core/scenes/VoSceneView.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/dialogs/KoDialogState.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class KoWaitDialogView : public VoSceneView {
public:
    explicit KoWaitDialogView(std::shared_ptr<platform::SceneObject> spinner) : _spinner(spinner) {}
    platform::SceneObject* Spinner() const noexcept { return _spinner.Get(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<platform::SceneObject> _spinner;
};

class KoStateWaitDialog final : public KoDialogState<KoWaitDialogView> {
public:
    static constexpr const char* Name = "KoStateWaitDialog";
    using CheckIfCompleteCallback = std::function<bool()>;

    // Waits for the task (started here when it has not started); the result is the task.
    explicit KoStateWaitDialog(std::shared_ptr<KoBackgroundTask> task);
    // Waits until the check returns true; the result is none.
    explicit KoStateWaitDialog(CheckIfCompleteCallback checkIfComplete);

protected:
    void ActivateDialogView(KoWaitDialogView& view) override { view.Activate(); }
    VoYieldInstruction* PostTransitionIn() override;

private:
    static VoYieldInstruction* Monitor(const VoStateRef& life);

    std::shared_ptr<KoBackgroundTask> _task;
    CheckIfCompleteCallback _checkIfComplete;
    bool _closing = false;
};
