#pragma once
// The laser the reels fire at board squares after a spin: a beam drawn from
// the laser's own position to the target, with a marker at each end turned
// to face the other, and the firing and cooldown looks.
//
//     laser->SetBeamTarget(square->GetPosition());
//     co_yield laser->StartState(KoReelLaserAnimator::AnimationState::Firing, 0.0f);
//     VoYieldInstruction::DisposeChain(laser->StartState(KoReelLaserAnimator::AnimationState::Cooldown, 0.0f));
//     laser->Hide();
//
// The turn step keeps the order; the animator imposes none. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/presentation/VoAudioClip.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector3.h"

struct KoReelLaserAnimatorStates {
    enum class State : int32_t { Firing = 0, Cooldown = 1 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 2> Rows{{
        {"Firing", "Firing", "_firingAudio", "Empty 'Firing' field in inspector"},
        {"Cooldown", "Cooldown", "_cooldownAudio", "Empty 'Cooldown' field in inspector"},
    }};
};

class KoReelLaserAnimator : public KoStateAnimator<KoReelLaserAnimatorStates> {
public:
    using AnimationState = State;

    // Set in the reel view's scene. The line's object sits where the beam
    // starts; its points are relative to it (point 0 at its origin).
    platform::Ref<platform::LineRenderer> LaserLine;
    platform::Ref<platform::SceneObject> _laserStart;
    platform::Ref<platform::SceneObject> _laserEnd;
    // Optional: played when a target is set.
    std::shared_ptr<VoAudioClip> _gatheringAudio;

    // The handles, filled at wake.
    const VoPlayableAnimation& FiringAnimation() const { return Registered(State::Firing); }
    const VoPlayableAnimation& CooldownAnimation() const { return Registered(State::Cooldown); }

    // Shows the beam from the line's object to the world position.
    void SetBeamTarget(platform::Vector3 newTarget);
    // Hides the beam and both markers.
    void Hide();

protected:
    void DoValidate() override;
};
