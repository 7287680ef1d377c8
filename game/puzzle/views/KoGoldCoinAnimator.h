#pragma once
// One gold coin of a match payout: it jumps out of the board in a random
// ballistic arc, then slides to the roll-up panel's gold counter. The match
// controller makes a coin per gold unit, waits for the flight and then
// destroys it and counts the gold.
//
//     co_yield coin->ArcAndSlideTo(panel->NewGoldPosition());
//     platform::Destroy(coin->GetSceneObject());
//
// Each coin flies in its own loop. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

struct KoGoldCoinAnimatorStates {
    enum class State : int32_t { Arcing = 0, Flying = 1, Arrived = 2 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 3> Rows{{
        {"Arcing", "Arcing", "ArcingAudio", "Empty 'Arcing' field in inspector"},
        {"Flying", "Flying", "FlyingAudio", "Empty 'Flying' field in inspector"},
        {"Arrived", "Arrived", "ArrivedAudio", "Empty 'Arrived' field in inspector"},
    }};
};

class KoGoldCoinAnimator : public KoStateAnimator<KoGoldCoinAnimatorStates> {
public:
    using AnimationState = State;

    static constexpr const char* UpdateArcLoopName = "Update Arc";

    // Set on the coin template: world units per second, units per second
    // squared, seconds.
    std::shared_ptr<VoSliderSettings> SpinsSliderSettings;
    float _xInitialVelocity = 0.0f;
    float _yInitialVelocity = 0.0f;
    float _gravity = 0.0f;
    float _duration = 0.0f;

    // The coin's slider, found or added at wake.
    VoSlider* MasterSlider() const noexcept { return _masterSlider.Get(); }
    // The states' handles, filled at wake.
    const VoPlayableAnimation& ArcingAnimation() const { return Registered(State::Arcing); }
    const VoPlayableAnimation& FlyingAnimation() const { return Registered(State::Flying); }
    const VoPlayableAnimation& ArrivedAnimation() const { return Registered(State::Arrived); }

    // Arcs, slides to the destination's x and y and plays the arrival; the
    // wait ends when the arrival has played.
    VoYieldRef<> ArcAndSlideTo(platform::Vector3 destination);
    // Starts the slide with SpinsSliderSettings; the slide's seconds.
    float SlideTo(platform::Vector3 destination);

protected:
    void DoAwake() override;
    // Arcing lasts the arc, Flying the slide.
    void BeforeStart(State state) override;

private:
    static VoCoroutineSequence UpdateArc(std::weak_ptr<KoGoldCoinAnimator> self);

    platform::Ref<VoSlider> _masterSlider;
    platform::Vector3 _destination;
};
