#pragma once
// Base of the system's script components. Runs its set-up hooks once each, in
// a fixed order, and starts loops on the master loop runner that pause while
// the component is disabled or its object inactive, and stop once it is
// destroyed. Loop bodies reach the component through a weak reference
// (WeakSelf): a destroyed component reads as null.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/loops/IVoLoopRemoteControl.h"
#include "engine/core/loops/IVoLoopRunner.h"
#include "platform/engine/SceneObject.h"

class VoComponent : public platform::Component, public IVoLoopRemoteControl, public IVoLoopRunner {
public:
    // When set, loop names are built from deep names.
    static inline bool VerboseLoopNames = false;

    bool IsPausingLoop() const override;
    bool IsStoppingLoop() const override;

    // Started on the master loop runner; the component becomes the remote
    // control of what it starts (after an immediate first step).
    void StartController(VoLoopController* controller, VoLoopPhase phase = VoLoopPhase::Update) override;
    VoLoopHandleCreator StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep = false,
                                  VoLoopPhase phase = VoLoopPhase::Update) override;

    virtual void Dispose() {}
    // Editor check; true with an empty text unless a component says otherwise.
    virtual bool EditorValidate(std::string& error);

    // Each runs its hook at most once, and never on a destroyed component.
    void TryDoValidate();
    // With wakeEngineSide, an object inactive by itself is switched on and off
    // again so that the engine wakes the components on it that have not woken.
    void TryDoAwake(bool wakeEngineSide);
    void TryDoStart();

    bool IsValidated() const noexcept { return _validated; }
    bool IsAwake() const noexcept { return _awake; }
    bool IsStarted() const noexcept { return _started; }

    // "<Class>->tag", or the deep-name forms while VerboseLoopNames is set.
    std::string GetLoopName(std::string_view loopTag) const;

protected:
    VoComponent() = default;

    virtual void DoValidate() = 0;
    virtual void DoAwake() = 0;
    virtual void DoStart() = 0;

    // The engine's wake: validate, awake and start, in this order.
    void Awake() final;

    // A liveness-checked reference for loop bodies.
    template <class Self>
    std::weak_ptr<Self> WeakSelf() {
        return std::dynamic_pointer_cast<Self>(weak_from_this().lock());
    }

private:
    std::shared_ptr<IVoLoopRemoteControl> SelfAsRemoteControl();

    bool _validated = false;
    bool _awake = false;
    bool _started = false;
};

// Locks a component reference for one step; null once the component is gone or destroyed.
template <class T>
std::shared_ptr<T> VoLockLive(const std::weak_ptr<T>& weak) {
    auto locked = weak.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}
