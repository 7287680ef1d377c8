#pragma once
// One pooled superwild tendril: a two-point line whose far end travels from
// the superwild to its target at TravelSpeed, holds there while the target
// reacts, then plays the arrival and goes back to its pool (or is destroyed
// when there is none).
//
//     tendril->Animate(superwildPosition, targetPosition);   // at launch
//     ...                                                     // arrives after distance / TravelSpeed
//     tendril->FinishAnimating();                             // when the target's hit is over
//
// Travelling plays while the end moves, Attached from the frame after it
// arrived; finishing early stops the end where it is and skips Attached.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/loops/VoLoopHandle.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Vector3.h"

struct KoSuperwildTendrilAnimatorStates {
    enum class State : int32_t { Travelling = 0, Attached = 1, Arrived = 2 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 3> Rows{{
        {"Travelling", "Travelling", "TravellingAudio", ""},
        {"Attached", "Attached", "AttachedAudio", ""},
        {"Arrived", "Arrived", "ArrivedAudio", ""},
    }};
};

class KoSuperwildTendrilAnimator : public KoStateAnimator<KoSuperwildTendrilAnimatorStates> {
public:
    using AnimationState = State;

    static constexpr const char* AnimateLoopName = "Animation Coroutine";
    static constexpr const char* FinishLoopName = "Finish animation coroutine";

    // World units a second of the travelling end; must be positive. The match
    // controller reads it to schedule arrivals and may raise it.
    float TravelSpeed = 10.0f;

    // All three required: the line (point 0 at the source, 1 at the end) and
    // the markers at both ends.
    void SetTendrilLine(const std::shared_ptr<platform::LineRenderer>& line) { _tendrilLine = line; }
    void SetTendrilStart(const std::shared_ptr<platform::SceneObject>& marker) { _tendrilStart = marker; }
    void SetTendrilEnd(const std::shared_ptr<platform::SceneObject>& marker) { _tendrilEnd = marker; }
    platform::LineRenderer* TendrilLine() const noexcept { return _tendrilLine.Get(); }
    platform::SceneObject* TendrilStart() const noexcept { return _tendrilStart.Get(); }
    platform::SceneObject* TendrilEnd() const noexcept { return _tendrilEnd.Get(); }

    void Animate(platform::Vector3 source, platform::Vector3 destination);
    void FinishAnimating();
    bool IsTravelling() const noexcept { return _animateHandle != nullptr; }

protected:
    void DoValidate() override;

private:
    static VoCoroutineSequence AnimationCoroutine(std::weak_ptr<KoSuperwildTendrilAnimator> weak);
    static VoCoroutineSequence FinishAnimationCoroutine(std::weak_ptr<KoSuperwildTendrilAnimator> weak);
    // Travel set-up of the first step; false when there is nothing to travel.
    bool BeginTravel(float& timeNeeded, double& startTime);
    void PlaceEnd(platform::Vector3 point);
    void SetLinePoint(int index, platform::Vector3 world);
    void StartUnwaited(AnimationState state);
    void ClearAnimateHandle();
    void Release();

    platform::Ref<platform::LineRenderer> _tendrilLine;
    platform::Ref<platform::SceneObject> _tendrilStart;
    platform::Ref<platform::SceneObject> _tendrilEnd;
    platform::Vector3 _source;
    platform::Vector3 _dest;
    VoLoopHandle* _animateHandle = nullptr;
};
