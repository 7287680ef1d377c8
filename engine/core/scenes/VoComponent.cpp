/*
 * Guards each set-up hook with its own flag and ties the loops a component starts to that
 * component's lifetime. Awake runs validate, awake and start back to back; the three steps can
 * also be called earlier from outside, and the flags then turn the matching part of the wake into
 * a no-op. Loops go to the master loop runner, and each gets this object as remote control unless
 * it already has one.
 */
#include "engine/core/scenes/VoComponent.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoComponentExtensions.h"
#include "engine/core/loops/VoMasterLoopRunner.h"

bool VoComponent::IsPausingLoop() const {
    // A destroyed component answers "not paused", because IsStoppingLoop speaks for it; the scene
    // object is not asked for in that case.
    if (IsDestroyed()) return false;
    const platform::SceneObject* sceneObject = GetSceneObject();
    return !GetEnabled() || sceneObject == nullptr || !sceneObject->GetActiveInHierarchy();
}

bool VoComponent::IsStoppingLoop() const { return IsDestroyed(); }

bool VoComponent::EditorValidate(std::string& error) {
    error.clear();
    return true;
}

void VoComponent::TryDoValidate() {
    if (_validated || IsDestroyed()) return;
    DoValidate();
    // Set after the hook, so a hook that throws leaves the component unvalidated and a later call
    // runs it again. TryDoStart does the same, TryDoAwake does not.
    _validated = true;
}

void VoComponent::TryDoAwake(bool wakeEngineSide) {
    if (_awake || IsDestroyed()) return;
    // Set before the object is switched on, since that can wake this same component: the nested
    // TryDoAwake(false) then returns at once and DoAwake is not run twice.
    _awake = true;
    auto keep = weak_from_this().lock();
    platform::SceneObject* sceneObject = GetSceneObject();
    if (wakeEngineSide && sceneObject != nullptr && !sceneObject->GetActiveSelf()) {
        // Both locks keep the component and its object in memory while code woken by the switch
        // runs, which may destroy either.
        auto keepObject = sceneObject->weak_from_this().lock();
        sceneObject->SetActive(true);
        if (!sceneObject->IsDestroyed()) sceneObject->SetActive(false);
    }
    DoAwake();
}

void VoComponent::TryDoStart() {
    if (_started || IsDestroyed()) return;
    DoStart();
    _started = true;
}

void VoComponent::Awake() {
    TryDoValidate();
    TryDoAwake(false);
    TryDoStart();
}

std::string VoComponent::GetLoopName(std::string_view loopTag) const {
    // An empty tag still gives a usable name: class Door with no tag becomes "Door->unnamed".
    const std::string tag = loopTag.empty() ? std::string("unnamed") : std::string(loopTag);
    if (VerboseLoopNames) {
        std::string deepName = VoComponentExtensions::GetDeepName(this, false, true);
        if (deepName == tag) return deepName;
        return VoComponentExtensions::GetDeepName(this, true, false) + "->" + tag;
    }
    // The headless engine has no profiler, so the profiler's name prefix never applies.
    return platform::ShortTypeName(GetTypeName()) + "->" + tag;
}

std::shared_ptr<IVoLoopRemoteControl> VoComponent::SelfAsRemoteControl() {
    auto owner = weak_from_this().lock();
    if (!owner) return nullptr;
    // Shares ownership with the component but points at its interface base, so no second owner
    // count arises for the same object.
    return std::shared_ptr<IVoLoopRemoteControl>(owner, static_cast<IVoLoopRemoteControl*>(this));
}

VoLoopHandleCreator VoComponent::StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep,
                                           VoLoopPhase phase) {
    VoAssert::IsTrue(VoHasLoopBody(body), "Attempt to start a loop without a body.", {}, {}, {}, this);
    VoAssert::IsNotNullOrEmpty(loopTag, "Attempt to start a loop without a tag.", {}, {}, {}, this);
    VoLoopHandleCreator creator =
        VoMasterLoopRunner::Instance().StartLoop(std::move(body), GetLoopName(loopTag), immediateFirstStep, phase);
    // Null when no live loop is left to control, as after an immediate first step that ended it.
    VoLoopNode* node = creator.LiveLoop();
    if (node != nullptr && !node->HasRemoteControl()) {
        if (auto remote = SelfAsRemoteControl()) node->SetRemoteControl(remote);
    }
    return creator;
}

void VoComponent::StartController(VoLoopController* controller, VoLoopPhase phase) {
    if (!VoAssert::IsNotNull(controller, "Attempt to start a null controller.", {}, {}, {}, this)) return;
    VoMasterLoopRunner::Instance().StartController(controller, phase);
    if (!controller->HasRemoteControl()) {
        if (auto remote = SelfAsRemoteControl()) controller->SetRemoteControl(remote);
    }
}
