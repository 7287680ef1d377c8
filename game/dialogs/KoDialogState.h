#pragma once
// The bases of every dialog state. A dialog is pushed over the state that
// opens it, with its data; it loads its own scene over the screens shown,
// finds its view of exactly type T there, plays its transitions and pops with
// one result that the state below receives in DoResume:
//
//     class KoStateMyDialog final : public KoTwoButtonDialogState<KoMyDialogView> {
//     public:
//         KoStateMyDialog() : KoTwoButtonDialogState("My Dialog", KoDialogSceneOf(&KoDialogScenes::MyDialog, "MyDialog")) {}
//     protected:
//         void ActivateDialogView(KoMyDialogView& view) override { view.Activate(); }
//     };
//     ...
//     co_yield VoStateYield::PushState(std::make_shared<KoStateMyDialog>());
//     // DoResume(name, result): KoIsToken(result, KoStateMyDialog::ActionButtonPressed)
//
// The player is saved and a sync of changed data is scheduled when the
// dialog opens and again when it stops. The view's buttons are disabled while
// a transition runs or another state lies above the dialog. A dialog closes
// once: from the moment its close is asked it takes no further key or button,
// whether the close came from its input or from one of its loops. A dialog whose
// scene is missing, or whose scene holds no view of type T, is closed at once
// with no result and a logged error, so the state below never waits on it.
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "engine/config/assets/VoSceneAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/core/states/VoState.h"
#include "engine/core/states/VoStateYield.h"
#include "game/config/KoDialogScenes.h"
#include "game/dialogs/KoDialogKeys.h"
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoTwoButtonDialogView.h"

// The scene of a dialog entry of the game config's dialog scenes; null, with
// a logged error, when the config or the entry has none.
std::shared_ptr<VoScene> KoDialogSceneOf(VoField<VoSceneAsset> KoDialogScenes::*entry, std::string_view entryName);

// What every dialog state shares, whatever its view type.
class KoDialogStateBase : public VoState {
public:
    const std::shared_ptr<VoScene>& DialogScene() const noexcept { return _dialogScene; }

protected:
    // Asserts that the scene is given.
    KoDialogStateBase(std::string_view name, std::shared_ptr<VoScene> scene);

    // Saves the current player and schedules a sync of its changed data.
    static void SaveAndScheduleSync();
    // Closes a dialog that cannot open: its scene is unloaded when it was
    // loaded, then the dialog pops with no result.
    void CloseFailedOpening();

private:
    std::shared_ptr<VoScene> _dialogScene;
};

template <class T>
class KoDialogState : public KoDialogStateBase {
public:
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override {
        SaveAndScheduleSync();
        if (!DialogScene()) {
            VoDebug::LogError("{0} has no scene: the dialog is closed", GetName(), {}, {}, this);
            return VoStateYield::PopState();
        }
        VoStateRef life = Ref();
        return VoYield::WaitForLoop(VoCoroutine([life] { return LoadDialogScene(life); }), "Load Dialog Scene") +
               VoYield::WaitForLoop(VoCoroutine([life] { return TransitionIn(life); }), "Transition In");
    }
    void DoPause(const std::string& nextStateName) override {
        VoState::DoPause(nextStateName);
        if (_dialogView) _dialogView->DisableButtons();
    }
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override {
        if (_dialogView) _dialogView->EnableButtons();
        return VoState::DoResume(previousStateName, dataFromPrevState);
    }
    void DoStop(const std::string& nextStateName) override {
        SaveAndScheduleSync();
        VoState::DoStop(nextStateName);
    }

protected:
    using KoDialogStateBase::KoDialogStateBase;

    // The view; asserted found (from ActivateDialogView on), null before.
    T* DialogView() const {
        VoAssert::AssertIsNotNull(_dialogView.get(), "Expected object to not be null.", {}, {}, {}, this);
        return _dialogView.get();
    }

    // Shows the view (its Activate) and fills it from the dialog's data.
    virtual void ActivateDialogView(T& view) = 0;
    virtual VoYieldInstruction* PreTransitionIn() { return VoYield::ContinueImmediately(); }
    virtual VoYieldInstruction* PostTransitionIn() { return VoYield::ContinueImmediately(); }
    virtual VoYieldInstruction* PreTransitionOut() { return VoYield::ContinueImmediately(); }
    virtual VoYieldInstruction* PostTransitionOut() { return VoYield::ContinueImmediately(); }
    // Transitions of the state's own beside the view's; what to wait for.
    virtual VoYieldInstruction* StartCustomInTransitions() { return VoYield::ContinueImmediately(); }
    virtual VoYieldInstruction* StartCustomOutTransitions() { return VoYield::ContinueImmediately(); }

    // Runs the way out as the child loop "Transition Out", then pops with the
    // data. Returned from the hook or loop step the dialog is in.
    VoYieldInstruction* CloseDialog(std::any dataForStateBelow = {}) {
        return WaitForTransitionOut() + VoStateYield::PopState(std::move(dataForStateBelow));
    }
    // The way out of CloseDialog without the pop, for a dialog that has more
    // to wait for before it pops itself.
    VoYieldInstruction* WaitForTransitionOut() {
        this->CloseInput();
        VoStateRef life = Ref();
        return VoYield::WaitForLoop(VoCoroutine([life] { return TransitionOut(life); }), "Transition Out");
    }

private:
    static KoDialogState* Live(const VoStateRef& life) { return static_cast<KoDialogState*>(life.Get()); }

    static VoCoroutineSequence LoadDialogScene(VoStateRef life) {
        KoDialogState* self = Live(life);
        if (self == nullptr) co_return;
        std::shared_ptr<VoScene> scene = self->DialogScene();
        // A close cut short leaves the scene unloading for a frame or two:
        // the load waits for the unload to end.
        if (scene->State() == VoSceneState::Unloading) co_yield scene->UnloadAsync(false);
        co_yield scene->LoadAssetBundlesSync();
        co_yield scene->LoadSceneAndActivateInOneFrame(false);
    }

    static VoCoroutineSequence TransitionIn(VoStateRef life) {
        KoDialogState* self = Live(life);
        if (self == nullptr) co_return;
        try {
            self->_dialogView = self->DialogScene()->template FindSceneView<T>();
        } catch (const std::exception& error) {
            VoDebug::LogError("{0} cannot open: {1}", self->GetName(), error.what(), {}, self);
        }
        if (!self->_dialogView) {
            self->CloseFailedOpening();
            co_return;
        }
        self->ActivateDialogView(*self->_dialogView);
        self->_dialogView->SetController(self);
        self->_dialogView->DisableButtons();
        co_yield self->PreTransitionIn();
        if ((self = Live(life)) == nullptr) co_return;
        VoYieldInstruction* viewIn = self->_dialogView->StartInTransition();
        co_yield viewIn + VoYieldRef<>(self->StartCustomInTransitions());
        if ((self = Live(life)) == nullptr) co_return;
        co_yield self->PostTransitionIn();
        if ((self = Live(life)) == nullptr) co_return;
        self->_dialogView->EnableButtons();
    }

    static VoCoroutineSequence TransitionOut(VoStateRef life) {
        KoDialogState* self = Live(life);
        if (self == nullptr) co_return;
        if (self->_dialogView) self->_dialogView->DisableButtons();
        co_yield self->PreTransitionOut();
        if ((self = Live(life)) == nullptr) co_return;
        VoYieldInstruction* viewOut =
            self->_dialogView ? self->_dialogView->StartOutTransition() : VoYield::ContinueImmediately().Get();
        co_yield viewOut + VoYieldRef<>(self->StartCustomOutTransitions());
        if ((self = Live(life)) == nullptr) co_return;
        co_yield self->PostTransitionOut();
        if ((self = Live(life)) == nullptr) co_return;
        std::shared_ptr<VoScene> scene = self->DialogScene();
        if (scene && scene->State() == VoSceneState::Active) co_yield scene->UnloadAsync(true);
    }

    std::shared_ptr<T> _dialogView;
};

// A dialog whose view is a KoTwoButtonDialogView: the action button closes it
// with ActionButtonPressed; the cancel button, the invisible cancel button
// and the Escape (Android back) key with CancelButtonPressed. The two tokens
// exist once per view type T.
template <class T>
class KoTwoButtonDialogState : public KoDialogState<T> {
private:
    static inline const KoSentinel _actionButtonPressed{"ActionButtonPressed"};
    static inline const KoSentinel _cancelButtonPressed{"CancelButtonPressed"};

public:
    static constexpr const KoSentinel* ActionButtonPressed = &_actionButtonPressed;
    static constexpr const KoSentinel* CancelButtonPressed = &_cancelButtonPressed;

    VoYieldInstruction* DoProcessKeys() override {
        if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return this->CloseDialog(CancelButtonPressed);
        return VoState::DoProcessKeys();
    }
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override {
        T* view = this->DialogView();
        if (view != nullptr && button != nullptr) {
            if (button == view->ActionButton()) return this->CloseDialog(ActionButtonPressed);
            if (button == view->CancelButton() || button == view->InvisibleCancelButton())
                return this->CloseDialog(CancelButtonPressed);
        }
        return VoState::DoProcessButtonClick(button);
    }

protected:
    using KoDialogState<T>::KoDialogState;
};
