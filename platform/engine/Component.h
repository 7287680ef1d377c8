#pragma once
// Base of the script components attached to scene objects. The engine calls
// the virtual callbacks; game code overrides the ones it needs.
//
// Lifecycle, as the engine runs it:
// - Awake, then OnEnable when enabled, as soon as the component sits on an object
//   that is active in the hierarchy of a loaded scene (at once when added to such
//   an object, else when the object becomes active);
// - Start before its first FixedUpdate or Update, once, while enabled;
// - OnDisable when it is disabled, its object leaves the active hierarchy, or it is destroyed;
// - OnDestroy when it or its object is destroyed, only if it had woken.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <type_traits>

#include "platform/engine/Coroutine.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/FrameSteps.h"

namespace platform {

namespace detail {
template <class T>
struct FinalFrameCallbacks;
}  // namespace detail

class SceneObject;

class Component : public EngineObject {
public:
    // The scene object this component is attached to; null once detached.
    SceneObject* GetSceneObject() const noexcept { return _sceneObject; }

    bool GetEnabled() const noexcept { return _enabled; }
    // Runs OnEnable or OnDisable when this changes whether the component is live.
    void SetEnabled(bool enabled);
    // Enabled, not destroyed, and its object active in the hierarchy of a loaded scene
    // (OnEnable has run and OnDisable has not).
    bool IsActiveAndEnabled() const noexcept { return _enableDelivered && !IsDestroyed(); }

    bool HasAwoken() const noexcept { return _awoken; }
    bool HasStarted() const noexcept { return _started; }

    // Engine coroutines and repeat timers of this component (the rules are in
    // FrameDriver.h). Both need the component active and enabled, else they
    // give an empty handle and do nothing.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle) noexcept;
    void StopAllCoroutines() noexcept;
    // Throws std::invalid_argument unless period is positive and finite.
    TimerHandle InvokeRepeating(std::function<void()> tick, float delay, float period);
    void CancelInvoke(TimerHandle handle) noexcept;
    // Every repeat timer of this component.
    void CancelInvoke() noexcept;
    bool IsInvoking() const noexcept;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnGUI() {}
    virtual void LateUpdate() {}
    // At the end of every frame, after LateUpdate and the pending destroys; it does
    // not wait for Start, so a component woken during a frame hears that frame's end.
    virtual void OnEndOfFrame() {}
    // After a live camera on the same object has rendered (the frame's render step).
    virtual void OnPostRender() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

private:
    // Names the callbacks, which are protected, to find which ones a final T overrides.
    template <class T>
    friend struct detail::FinalFrameCallbacks;
    friend class SceneObject;
    friend class World;
    friend class FrameDriver;
    friend void detail::Render();

    SceneObject* _sceneObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableDelivered = false;  // OnEnable ran and OnDisable has not yet
    bool _dying = false;            // being destroyed: never enabled again
    uint8_t _frameCallbacks = 0;    // the frame callbacks its class overrides, set when attached
};

namespace detail {

template <class C>
C* DeclaringClass(void (C::*)());

// Whether each callback's no-argument member, as T names it, is Component's
// own. Named from a class derived from T, where the members are accessible
// however T declares them; a final T is named from FinalFrameCallbacks, a
// friend of Component.
template <class T>
struct FrameCallbackProbe : T {
    static constexpr bool BaseFixedUpdate = requires {
        requires std::is_same_v<decltype(DeclaringClass(&FrameCallbackProbe::FixedUpdate)), Component*>;
    };
    static constexpr bool BaseUpdate = requires {
        requires std::is_same_v<decltype(DeclaringClass(&FrameCallbackProbe::Update)), Component*>;
    };
    static constexpr bool BaseOnGUI = requires {
        requires std::is_same_v<decltype(DeclaringClass(&FrameCallbackProbe::OnGUI)), Component*>;
    };
    static constexpr bool BaseLateUpdate = requires {
        requires std::is_same_v<decltype(DeclaringClass(&FrameCallbackProbe::LateUpdate)), Component*>;
    };
    static constexpr bool BaseOnEndOfFrame = requires {
        requires std::is_same_v<decltype(DeclaringClass(&FrameCallbackProbe::OnEndOfFrame)), Component*>;
    };
};

template <class T>
struct FinalFrameCallbacks {
    static constexpr bool BaseFixedUpdate = requires {
        requires std::is_same_v<decltype(DeclaringClass(&T::FixedUpdate)), Component*>;
    };
    static constexpr bool BaseUpdate = requires {
        requires std::is_same_v<decltype(DeclaringClass(&T::Update)), Component*>;
    };
    static constexpr bool BaseOnGUI = requires {
        requires std::is_same_v<decltype(DeclaringClass(&T::OnGUI)), Component*>;
    };
    static constexpr bool BaseLateUpdate = requires {
        requires std::is_same_v<decltype(DeclaringClass(&T::LateUpdate)), Component*>;
    };
    static constexpr bool BaseOnEndOfFrame = requires {
        requires std::is_same_v<decltype(DeclaringClass(&T::OnEndOfFrame)), Component*>;
    };
};

}  // namespace detail

// The frame callbacks class T overrides, one bit each in the order FixedUpdate,
// Update, OnGUI, LateUpdate, OnEndOfFrame (the walks' order): those whose
// no-argument member is declared by T or a class between T and Component.
// Where that cannot be told (a final class that hides the member, two bases
// that declare it) it counts as overridden, which costs only a call of the
// empty one.
template <class T>
constexpr std::uint8_t FrameCallbacksOverriddenBy() noexcept {
    static_assert(std::is_base_of_v<Component, T>);
    using Named = std::conditional_t<std::is_final_v<T>, detail::FinalFrameCallbacks<T>, detail::FrameCallbackProbe<T>>;
    const bool base[] = {Named::BaseFixedUpdate, Named::BaseUpdate, Named::BaseOnGUI, Named::BaseLateUpdate,
                         Named::BaseOnEndOfFrame};
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < std::size(base); ++i)
        if (!base[i]) bits = static_cast<std::uint8_t>(bits | (1u << i));
    return bits;
}

}  // namespace platform
