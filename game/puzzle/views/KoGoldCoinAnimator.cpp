/*
 * Flies a coin in three states: a ballistic arc, a slide to the destination, then the arrival
 * animation. ArcAndSlideTo stores the destination and starts a loop running UpdateArc, which holds
 * the coin weakly and locks it anew each frame, so a destroyed coin ends its own flight.
 * BeforeStart fits the speed of the arc and slide clips to the time those legs take.
 */
#include "game/puzzle/views/KoGoldCoinAnimator.h"

#include "engine/core/loops/VoYield.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

// Frame times are floats: a sum that misses the duration by rounding alone
// has reached it.
constexpr double ArcTimeTolerance = 1e-6;

}  // namespace

void KoGoldCoinAnimator::DoAwake() {
    KoStateAnimator::DoAwake();
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    std::shared_ptr<VoSlider> slider = object->GetComponent<VoSlider>();
    if (slider == nullptr) slider = object->AddComponent<VoSlider>();
    _masterSlider = slider;
}

void KoGoldCoinAnimator::BeforeStart(State state) {
    if (state == State::Arcing) {
        FitSpeed(ArcingAnimation(), _duration);
    } else if (state == State::Flying) {
        // Reads the slide's remaining time, so the slide must already be running when Flying
        // starts; without a slider the fit gets 0.
        const VoSlider* slider = MasterSlider();
        FitSpeed(FlyingAnimation(), slider != nullptr ? slider->GetRemainingSlideTime() : 0.0f);
    }
}

VoYieldRef<> KoGoldCoinAnimator::ArcAndSlideTo(platform::Vector3 destination) {
    _destination = destination;
    return VoYield::WaitForLoop(VoCoroutine([self = WeakSelf<KoGoldCoinAnimator>()] { return UpdateArc(self); }),
                                UpdateArcLoopName, false);
}

float KoGoldCoinAnimator::SlideTo(platform::Vector3 destination) {
    VoSlider* slider = MasterSlider();
    if (slider == nullptr) return 0.0f;
    if (SpinsSliderSettings) slider->ApplySettings(*SpinsSliderSettings);
    slider->SlideTo({destination.x, destination.y});
    return slider->GetRemainingSlideTime();
}

VoCoroutineSequence KoGoldCoinAnimator::UpdateArc(std::weak_ptr<KoGoldCoinAnimator> self) {
    auto coin = VoLockLive(self);
    if (!coin) co_yield VoYield::Stop();
    VoYieldInstruction::DisposeChain(coin->StartState(State::Arcing, 0.0f));
    double remaining = coin->_duration;
    const float xVelocity = platform::Random::Range(-coin->_xInitialVelocity, coin->_xInitialVelocity);
    float yVelocity = coin->_yInitialVelocity;
    const float gravity = coin->_gravity;
    // Dropped before the loop yields: a strong reference kept across frames would hold the coin in
    // memory after its destruction.
    coin.reset();

    while (remaining > ArcTimeTolerance) {
        co_yield VoYield::Continue();
        coin = VoLockLive(self);
        platform::SceneObject* object = coin ? coin->GetSceneObject() : nullptr;
        if (object == nullptr) co_yield VoYield::Stop();
        const float dt = platform::AnimationClock::GetDeltaTime();
        // Moves with the velocity before gravity lowers it, along the coin's own axes: with speed
        // 10, gravity 20 and steps of 0.1 it rises 1.0, then 0.8.
        object->SetPosition(object->GetPosition() + object->TransformDirection({xVelocity * dt, yVelocity * dt, 0.0f}));
        yVelocity -= gravity * dt;
        remaining -= dt;
        coin.reset();
    }

    coin = VoLockLive(self);
    if (!coin) co_yield VoYield::Stop();
    coin->SlideTo(coin->_destination);
    VoYieldInstruction::DisposeChain(coin->StartState(State::Flying, 0.0f));
    coin.reset();
    while (true) {
        coin = VoLockLive(self);
        if (!coin) co_yield VoYield::Stop();
        const VoSlider* slider = coin->MasterSlider();
        // A missing slider counts as arrived. The break leaves the coin locked, which the arrival
        // start below relies on.
        if (slider == nullptr || !slider->IsSliding()) break;
        coin.reset();
        co_yield VoYield::Continue();
    }
    VoYieldRef<> arrived = coin->StartState(State::Arrived, 0.0f);
    coin.reset();
    co_yield arrived;
}
