#pragma once
// The looks of one pooled rocket projectile: four states with their sounds,
// and the slider that carries it. The match controller decides when each
// state starts and where the rocket slides.
//
//     rocket->StartState(KoRocketAnimator::AnimationState::Impact, 0.0f);
//     rocket->QueueState(KoRocketAnimator::AnimationState::Flying);  // resumes after the impact

#include <array>
#include <cstdint>
#include <memory>

#include "engine/presentation/VoSlider.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"

struct KoRocketAnimatorStates {
    enum class State : int32_t { Created = 0, Flying = 1, Impact = 2, Blocked = 3 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 4> Rows{{
        {"Created", "Created", "CreatedAudio", ""},
        {"Flying", "Flying", "FlyingAudio", ""},
        {"Impact", "Impact", "ImpactAudio", ""},
        {"Blocked", "Blocked", "BlockedAudio", ""},
    }};
};

class KoRocketAnimator : public KoStateAnimator<KoRocketAnimatorStates> {
public:
    using AnimationState = State;

    // World units the match controller sends the rocket along its direction.
    float TravelDistance = 10.0f;

    // Required.
    void SetMasterSlider(const std::shared_ptr<VoSlider>& slider) { _masterSlider = slider; }
    VoSlider* MasterSlider() const noexcept { return _masterSlider.Get(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<VoSlider> _masterSlider;
};
